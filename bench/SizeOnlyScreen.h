#pragma once
// A 2D screen with a size and nothing else, for benchmarks of the component
// tree that neither paint nor show anything.

#include <cstdint>
#include <memory>

#include "screen/screen2d/Screen2D.h"

namespace velmarin::bench {

template <std::int32_t Width, std::int32_t Height>
class SizeOnlyScreen : public lumo::screen2d::Screen2D {
public:
    std::shared_ptr<lumo::screen2d::Canvas> getCanvas() override { return nullptr; }
    bool checkDevice() override { return false; }
    bool needsFullPresent() override { return false; }
    void presentRect(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void presentAll() override {}
    void flush() override {}
    void endFrame() override {}
    bool canPresentPartially() override { return true; }
    std::int32_t getWidth() override { return Width; }
    std::int32_t getHeight() override { return Height; }
    lumo::screen2d::Screen2DInput* getInput() override { return nullptr; }
};

}  // namespace velmarin::bench
