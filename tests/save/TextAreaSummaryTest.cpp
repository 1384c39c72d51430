// The text of the built-in text area in a save's summary.

#include <gtest/gtest.h>

#include "engine/context/ContextSummaryItems.h"
#include "engine/settings/MessageSpeed.h"
#include "engine/settings/VirtualFontNameTable.h"
#include "image/text/GlyphCache.h"
#include "layers/image/ImageLayerBase.h"
#include "save/summary/ContextSummarizerTextArea.h"
#include "scenario/file/SecReader.h"
#include "tests/support/FakeFontBackend.h"
#include "textpres/history/MessageHistoryBuffer.h"
#include "textpres/textarea/TextAreaLayer.h"

namespace {

std::u16string summarised(tov::ContextSummarizerTextArea& summarizer) {
    const auto item = std::dynamic_pointer_cast<tov::ContextSummaryString>(summarizer.summarize());
    EXPECT_NE(item, nullptr);
    return item ? item->getValue() : u"<none>";
}

TEST(TextAreaSummaryTest, TheShownTextWithoutControlCharactersOrNothing) {
    tov::SecReader reader;
    auto state = std::make_shared<lumo::image::test::FakeFontState>();
    lumo::image::GlyphCache cache;
    {
        // The layer's fonts come from a fake backend sharing state and the glyph cache, so no real
        // font files are needed.
        auto layer = tov::createImageBasedLayer<tov::textarealayer::TextAreaLayer>(
            reader, nullptr, std::make_shared<tov::MessageSpeed>(), std::make_shared<tov::MessageHistoryBuffer>(),
            std::make_shared<tov::VirtualFontNameTable>(), [state, &cache] {
                return std::make_unique<lumo::image::Font>(std::make_unique<lumo::image::test::FakeFontBackend>(state),
                                                           cache);
            });
        tov::ContextSummarizerTextArea summarizer(layer);
        layer->appendText(u"Good\tmorning");
        layer->appendLineBreak();
        layer->appendText(u"again");
        layer->setVisible(true);
        layer->applyPendingChanges();
        // The tab and the line break are dropped: "Good\tmorning", a break and "again" give
        // "Goodmorningagain".
        EXPECT_EQ(summarised(summarizer), u"Goodmorningagain");
        layer->setVisible(false);
        // applyPendingChanges makes the new visibility take effect before the summary reads it.
        layer->applyPendingChanges();
        EXPECT_EQ(summarised(summarizer), u"");
        // After the test drops its layer pointer, the summary is still an empty text rather than a
        // failure.
        layer.reset();
        EXPECT_EQ(summarised(summarizer), u"");
    }
    // The block has ended, so the layer and summarizer are gone before the cache their fonts were
    // built with is cleared.
    cache.clear();
}

}  // namespace
