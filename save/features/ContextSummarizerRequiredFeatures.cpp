/*
 * Provides a save-summary item holding the feature ids requested through the shared
 * GameFeatureRequest, and registers that item's type on construction; with no request the set is
 * empty.
 */
#include "save/features/ContextSummarizerRequiredFeatures.h"

#include "engine/context/ContextSummary.h"
#include "save/features/ContextSummaryFeatureIdSet.h"
#include "save/features/GameFeatureRequest.h"

namespace tov {

ContextSummarizerRequiredFeatures::ContextSummarizerRequiredFeatures(std::shared_ptr<GameFeatureRequest> request)
    : request_(std::move(request)) {
    ContextSummary::registerType(ContextSummaryFeatureIdSet::Type::instance());
}

std::shared_ptr<ContextSummaryItem> ContextSummarizerRequiredFeatures::summarize() {
    return std::make_shared<ContextSummaryFeatureIdSet>(request_ ? request_->getRequested() : FeatureIdSet());
}

}  // namespace tov
