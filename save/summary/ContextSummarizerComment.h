#pragma once
// The player's comment ("comment"): put in just before a save, stored with
// that save only.

#include <string>

#include "engine/context/ContextSummarizer.h"

namespace tov {

class ContextSummarizerComment : public ContextSummarizer {
public:
    ContextSummarizerComment();

    std::string getName() const override { return "comment"; }
    // The comment, which is then emptied.
    std::shared_ptr<ContextSummaryItem> summarize() override;

    void setComment(std::u16string text) { comment_ = std::move(text); }
    const std::u16string& getComment() const { return comment_; }

private:
    std::u16string comment_;
};

}  // namespace tov
