/*
 * Stamps each summary with a date item taken from the clock it was given.
 */
#include "save/summary/ContextSummarizerDate.h"

#include "engine/context/ContextSummary.h"
#include "engine/context/ContextSummaryItems.h"

namespace tov {

ContextSummarizerDate::ContextSummarizerDate(Clock clock)
    : clock_(clock ? std::move(clock) : Clock(lumo::util::getCurrentTime)) {
    ContextSummary::registerType(ContextSummaryDate::Type::instance());
}

std::shared_ptr<ContextSummaryItem> ContextSummarizerDate::summarize() {
    return std::make_shared<ContextSummaryDate>(clock_());
}

}  // namespace tov
