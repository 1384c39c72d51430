/*
 * Summarizes the text area layer's current text as a string item, holding the layer only weakly.
 */
#include "save/summary/ContextSummarizerTextArea.h"

#include "engine/context/ContextSummary.h"
#include "engine/context/ContextSummaryItems.h"
#include "textpres/textarea/TextAreaLayer.h"

namespace tov {

ContextSummarizerTextArea::ContextSummarizerTextArea(std::weak_ptr<textarealayer::TextAreaLayer> layer)
    : layer_(std::move(layer)) {
    ContextSummary::registerType(ContextSummaryString::Type::instance());
}

std::shared_ptr<ContextSummaryItem> ContextSummarizerTextArea::summarize() {
    // Locking keeps the layer alive for the call; a destroyed layer gives a null pointer and so
    // empty text.
    const auto layer = layer_.lock();
    // A hidden area shows no text, whatever it holds.
    return std::make_shared<ContextSummaryString>(layer && layer->isVisible() ? layer->getText() : std::u16string());
}

}  // namespace tov
