#pragma once
// The summary item "features": a copy of the features the game depends on
// (an empty set included), for the load screen's refusal.

#include <memory>
#include <string>

#include "engine/context/ContextSummarizer.h"

namespace tov {

class GameFeatureRequest;

class ContextSummarizerRequiredFeatures : public ContextSummarizer {
public:
    explicit ContextSummarizerRequiredFeatures(std::shared_ptr<GameFeatureRequest> request);

    std::string getName() const override { return "features"; }
    std::shared_ptr<ContextSummaryItem> summarize() override;

private:
    std::shared_ptr<GameFeatureRequest> request_;
};

}  // namespace tov
