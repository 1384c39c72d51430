#pragma once
// A nine-patch: four corner images, four edge images repeated along the
// sides and a centre image repeated over the inside. The edges and the
// centre step by the top edge's width and the left edge's height; every
// piece is drawn whole and the canvas clip cuts what runs over. Images are
// held from the first attach to the last detach.
//
// A shape whose top edge has no width or whose left edge has no height
// would never advance: it draws nothing and hits nothing.

#include <array>
#include <memory>

#include "image/Image.h"
#include "toolkit/shapes/Shape.h"

namespace lumo::zaf {

class TiledImageShape : public Shape {
public:
    // Order of the nine pieces: corners, edges, centre.
    enum Piece { kLT, kRT, kLB, kRB, kT, kL, kR, kB, kC, kPieceCount };

    TiledImageShape(const std::array<std::int32_t, kPieceCount>& imageIds, const Insets& insets,
                    std::int32_t thresholdOpacity)
        : imageIds_(imageIds), insets_(insets), threshold_(thresholdOpacity) {}

    void attach() override;
    void detach() override;
    void draw(image::ImageBitmap& canvas, const Rect& rect, std::int32_t opacity) override;
    bool hitTest(std::int32_t x, std::int32_t y, const Rect& rect) override;
    std::int32_t getMinWidth() override { return saturateToInt32(std::int64_t{ltWidth_} + rtWidth_); }
    std::int32_t getMinHeight() override { return saturateToInt32(std::int64_t{ltHeight_} + lbHeight_); }
    std::int32_t getMaxWidth() override { return kUnbounded; }
    std::int32_t getMaxHeight() override { return kUnbounded; }
    Insets getInsets() override { return insets_; }

private:
    bool hasAllImages() const;
    // The steps of the edges and the centre are positive.
    bool canStep() const { return tWidth_ > 0 && lHeight_ > 0; }

    std::array<std::int32_t, kPieceCount> imageIds_;
    Insets insets_;
    std::int32_t threshold_;
    std::int32_t attachCount_ = 0;
    std::array<std::shared_ptr<image::Image>, kPieceCount> images_;
    std::int32_t ltWidth_ = 0;
    std::int32_t rtWidth_ = 0;
    std::int32_t ltHeight_ = 0;
    std::int32_t lbHeight_ = 0;
    std::int32_t tWidth_ = 0;
    std::int32_t lHeight_ = 0;
};

}  // namespace lumo::zaf
