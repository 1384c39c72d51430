#pragma once
// The text the built-in text area shows at the moment of saving ("textarea").

#include <memory>

#include "engine/context/ContextSummarizer.h"

namespace tov {
namespace textarealayer {
class TextAreaLayer;
}

class ContextSummarizerTextArea : public ContextSummarizer {
public:
    explicit ContextSummarizerTextArea(std::weak_ptr<textarealayer::TextAreaLayer> layer);

    std::string getName() const override { return "textarea"; }
    // Empty text when the layer is gone or hidden.
    std::shared_ptr<ContextSummaryItem> summarize() override;

private:
    std::weak_ptr<textarealayer::TextAreaLayer> layer_;
};

}  // namespace tov
