/*
 * Keeps the chapter title, hands it out as a string summary item, and, as a context holder, saves
 * and loads it with the game and clears it on reset.
 */
#include "save/summary/ContextSummarizerChapter.h"

#include "engine/context/ContextSummary.h"
#include "engine/context/ContextSummaryItems.h"
#include "platform/io/StreamReadWrite.h"

namespace tov {

ContextSummarizerChapter::ContextSummarizerChapter() {
    // The string item type is registered with ContextSummary before any item of it is made.
    ContextSummary::registerType(ContextSummaryString::Type::instance());
}

std::shared_ptr<ContextSummaryItem> ContextSummarizerChapter::summarize() {
    return std::make_shared<ContextSummaryString>(chapter_);
}

bool ContextSummarizerChapter::reset() {
    chapter_.clear();
    return true;
}

void ContextSummarizerChapter::save(lumo::io::OutputStream& out) {
    lumo::io::writeWCString(out, chapter_);
}

bool ContextSummarizerChapter::load(lumo::io::InputStream& in) {
    // Loading replaces the title and always reports success.
    chapter_ = lumo::io::readWCString(in);
    return true;
}

}  // namespace tov
