#pragma once
// The moment of saving ("date").

#include <functional>

#include "engine/context/ContextSummarizer.h"
#include "platform/util/TimeValues.h"

namespace tov {

class ContextSummarizerDate : public ContextSummarizer {
public:
    using Clock = std::function<lumo::util::TimeStamp()>;
    // The wall clock unless another is given.
    explicit ContextSummarizerDate(Clock clock = {});

    std::string getName() const override { return "date"; }
    std::shared_ptr<ContextSummaryItem> summarize() override;

private:
    Clock clock_;
};

}  // namespace tov
