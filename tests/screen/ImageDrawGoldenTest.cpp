// A generated image drawn by image-draw components onto a 640x480 canvas
// under several transforms, compared with committed pictures pixel for pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"
#include "render3d/math/Matrix4.h"
#include "screen/compo/ImageDrawComponent.h"
#include "screen/screen2d/Canvas.h"
#include "tests/screen/ComponentFixtures.h"
#include "tests/screen/ImageDrawReference.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SimdSwitch.h"

using lumo::Rect;
using lumo::gl::Matrix4;
using lumo::image::ImageBARGB;
using lumo::image::ImageBRGB;
using lumo::imagecompo::ImageDrawComponent;
using namespace velmarin::test;

namespace {

constexpr std::int32_t kGoldenWidth = 640;
constexpr std::int32_t kGoldenHeight = 480;

// 96x64, straight alpha: a colour ramp with a checker in its alpha and an
// opaque frame, so that edges, filtering and blending all show.
std::shared_ptr<ImageBARGB> generatedImage() {
    std::shared_ptr<ImageBARGB> image(ImageBARGB::create(96, 64, true));
    for (std::int32_t y = 0; y < 64; ++y) {
        for (std::int32_t x = 0; x < 96; ++x) {
            std::uint8_t* p = image->getPixelAddress(x, y);
            const bool frame = x < 3 || y < 3 || x >= 93 || y >= 61;
            p[0] = static_cast<std::uint8_t>(x * 255 / 95);
            p[1] = static_cast<std::uint8_t>(y * 255 / 63);
            p[2] = static_cast<std::uint8_t>(((x / 8 + y / 8) & 1) ? 220 : 40);
            p[3] = frame ? 255 : static_cast<std::uint8_t>(((x / 16 + y / 16) & 1) ? 255 : 140);
        }
    }
    return image;
}

Matrix4 product(std::initializer_list<Matrix4> parts) {
    Matrix4 m = Matrix4::identity();
    for (const Matrix4& p : parts) {
        Matrix4 next;
        next.multiply(m, p);
        m = next;
    }
    return m;
}

struct Placement {
    Matrix4 transform;
    bool depth = false;
    std::int32_t smoothing = 0;
};

// The pictures are those of the generic fillers, the same on every processor.
std::vector<std::uint8_t> render(const std::vector<Placement>& placements) {
    const SimdSwitch generic(false);
    std::shared_ptr<ImageBRGB> target(ImageBRGB::create(kGoldenWidth, kGoldenHeight, 1, true));
    target->setRect(0, 0, kGoldenWidth, kGoldenHeight, 0xFF304050u);
    lumo::screen2d::Canvas canvas(target);
    RecordingRoot root;
    const auto image = generatedImage();
    for (const Placement& p : placements) {
        auto* component = addNew<ImageDrawComponent>(root, 0, 0, Rect{});
        component->setImage(image);
        component->setTransform(p.transform);
        component->setDepthTest(p.depth);
        component->setSmoothing(p.smoothing);
        component->applyPendingChanges();
        component->draw(canvas);
    }
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(kGoldenWidth) * kGoldenHeight * 3);
    for (std::int32_t y = 0; y < kGoldenHeight; ++y) {
        for (std::int32_t x = 0; x < kGoldenWidth; ++x) {
            const std::uint8_t* p = target->getPixelAddress(x, y);
            rgb.insert(rgb.end(), {p[2], p[1], p[0]});
        }
    }
    return rgb;
}

void expectGolden(const char* name, const std::vector<Placement>& placements) {
    expectGoldenColor(std::string(VELMARIN_SCREEN_TEST_DATA) + "/" + name + ".png", kGoldenWidth, kGoldenHeight, 3,
                      render(placements));
}

std::vector<Placement> scaledPlacements() {
    return {{product({Matrix4::makeScale(3.5f, 2.25f, 1, 1), Matrix4::makeTranslation(100.25f, 60.5f, 0)})},
            {product({Matrix4::makeScale(1.5f, 1.5f, 1, 1), Matrix4::makeTranslation(420, 300, 0)}), false, 1}};
}

std::vector<Placement> rotatedPlacements() {
    return {{product({Matrix4::makeTranslation(-48, -32, 0), Matrix4::makeScale(2.5f, 2.5f, 1, 1),
                      Matrix4::makeRotationZ(0.5f), Matrix4::makeTranslation(200, 200, 0)})},
            {product({Matrix4::makeTranslation(-48, -32, 0), Matrix4::makeScale(2, 2, 1, 1),
                      Matrix4::makeRotationZ(-2.2f), Matrix4::makeTranslation(450, 280, 0)}),
             false, 1}};
}

std::vector<Placement> perspectivePlacements() {
    Matrix4 tilt = Matrix4::identity();
    tilt.m[3] = 0.004f;  // w grows with x: the right side recedes
    tilt.m[7] = 0.001f;
    return {{product({Matrix4::makeScale(4, 4, 1, 1), tilt, Matrix4::makeTranslation(40, 40, 0)})},
            {product({Matrix4::makeScale(3, 3, 1, 1), tilt, Matrix4::makeTranslation(300, 250, 0)}), false, 1}};
}

}  // namespace

TEST(ImageDrawGoldenTest, Scaled) { expectGolden("image_draw_scaled", scaledPlacements()); }

TEST(ImageDrawGoldenTest, Rotated) { expectGolden("image_draw_rotated", rotatedPlacements()); }

TEST(ImageDrawGoldenTest, Perspective) { expectGolden("image_draw_perspective", perspectivePlacements()); }

// The pictures against a plain model of the drawing rules (pixel centres
// mapped back in doubles). The rasteriser steps floats along edges and spans,
// so a centre within a hair of a texel border may take the neighbouring texel
// and a bilinear weight may round one step apart; nothing more.
TEST(ImageDrawGoldenTest, PicturesAgreeWithAPlainModel) {
    const auto image = generatedImage();
    const std::pair<const char*, std::vector<Placement>> cases[] = {
        {"scaled", scaledPlacements()}, {"rotated", rotatedPlacements()}, {"perspective", perspectivePlacements()}};
    for (const auto& [name, placements] : cases) {
        std::vector<ReferencePlacement> model;
        for (const Placement& p : placements) model.push_back({p.transform, p.smoothing == 1});
        const std::vector<std::uint8_t> expected = referenceImageDraw(*image, kGoldenWidth, kGoldenHeight, 0x304050u, model);
        const std::vector<std::uint8_t> drawn = render(placements);
        std::int32_t off = 0, apart = 0, largest = 0;
        for (std::size_t i = 0; i < drawn.size(); i += 3) {
            std::int32_t d = 0;
            for (std::size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(drawn[i + k] - expected[i + k]));
            off += d > 0;
            apart += d > 1;
            largest = std::max(largest, d);
        }
        // Off by one: a bilinear weight; further: the neighbouring texel along
        // a colour ramp (steps of 4 at most). An edge that fell the wrong way
        // would show the background against the image.
        EXPECT_LE(largest, 4) << name;
        EXPECT_LE(apart, 16) << name;
        EXPECT_LT(off, kGoldenWidth * kGoldenHeight / 200) << name;
    }
}

// Two quads sloping through each other in depth: each hides the other on one
// side of the line where they cross.
TEST(ImageDrawGoldenTest, DepthTestedOverlap) {
    Matrix4 slopeA = Matrix4::identity();
    slopeA.m[2] = 0.003f;  // z grows to the right
    slopeA.m[14] = 0.2f;
    Matrix4 slopeB = Matrix4::identity();
    slopeB.m[2] = -0.003f;  // z shrinks to the right
    slopeB.m[14] = 0.8f;
    expectGolden("image_draw_depth",
                 {{product({Matrix4::makeScale(3, 3, 1, 1), slopeA, Matrix4::makeTranslation(120, 100, 0)}), true},
                  {product({Matrix4::makeScale(3, 3, 1, 1), slopeB, Matrix4::makeRotationZ(0.3f),
                            Matrix4::makeTranslation(200, 130, 0)}),
                   true}});
}
