#pragma once
// A small picture of the screen at the moment of saving ("thumbnail"): the
// component and its children painted into a picture of its size, stretched
// onto a picture of the thumbnail's size.

#include <cstdint>
#include <memory>

#include "engine/context/ContextSummarizer.h"
#include "image/ImageBRGB.h"

namespace lumo::imagecompo {
class Component;
}

namespace tov {

class ContextSummarizerThumbnail : public ContextSummarizer {
public:
    ContextSummarizerThumbnail(std::weak_ptr<lumo::imagecompo::Component> component, std::int32_t width,
                               std::int32_t height);

    std::string getName() const override { return "thumbnail"; }
    // Null when no picture was made; the save goes on without one.
    std::shared_ptr<ContextSummaryItem> summarize() override;
    // Null without a component, or for a size no summary reader accepts.
    std::shared_ptr<lumo::image::ImageBRGB> captureThumbnail();

private:
    std::weak_ptr<lumo::imagecompo::Component> component_;
    std::int32_t width_;
    std::int32_t height_;
};

}  // namespace tov
