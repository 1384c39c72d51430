/*
 * Hands the player's pending comment to one summary as a string item, then forgets it.
 */
#include "save/summary/ContextSummarizerComment.h"

#include "engine/context/ContextSummary.h"
#include "engine/context/ContextSummaryItems.h"

namespace tov {

ContextSummarizerComment::ContextSummarizerComment() {
    ContextSummary::registerType(ContextSummaryString::Type::instance());
}

std::shared_ptr<ContextSummaryItem> ContextSummarizerComment::summarize() {
    auto item = std::make_shared<ContextSummaryString>(std::move(comment_));
    // Clearing after the move leaves comment_ empty for certain, since a moved-from string is only
    // valid but unspecified.
    comment_.clear();
    return item;
}

}  // namespace tov
