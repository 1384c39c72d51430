#pragma once
// A 2D screen without a window: a 24-bit canvas, a log of the presentation
// calls, switches for the answers it gives, and an input whose listeners and
// key states the test sets.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "image/ImageBRGB.h"
#include "screen/screen2d/Screen2D.h"

namespace velmarin::test {

class FakeScreenInput : public lumo::screen2d::Screen2DInput {
public:
    void addListener(lumo::screen2d::Screen2DInputListener* listener) override {
        if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
            listeners.push_back(listener);
    }
    void removeListener(lumo::screen2d::Screen2DInputListener* listener) override {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }
    void setImePosition(std::int32_t x, std::int32_t y) override { imePositions.push_back({x, y}); }
    void setTextInputActive(bool on) override { textInput = on; }
    lumo::core::WindowPoint getMousePosition() override { return {}; }
    bool isKeyDown(std::uint32_t virtualKey) override { return keysDown.count(virtualKey) != 0; }

    std::vector<lumo::screen2d::Screen2DInputListener*> listeners;
    std::vector<std::pair<std::int32_t, std::int32_t>> imePositions;
    std::set<std::uint32_t> keysDown;
    bool textInput = false;
};

class FakeScreen2D : public lumo::screen2d::Screen2D {
public:
    FakeScreen2D(std::int32_t width, std::int32_t height)
        : width(width),
          height(height),
          canvas(std::make_shared<lumo::screen2d::Canvas>(
              std::shared_ptr<lumo::image::ImageBitmap>(lumo::image::ImageBRGB::create(width, height, 4, false)))) {}

    std::shared_ptr<lumo::screen2d::Canvas> getCanvas() override { return canvas; }
    bool checkDevice() override {
        calls.push_back("check");
        return busy;
    }
    bool needsFullPresent() override { return fullPresentNeeded; }
    void presentRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
        calls.push_back("rect " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
                        std::to_string(h));
    }
    void presentAll() override {
        calls.push_back("all");
        fullPresentNeeded = false;
    }
    // A flush hands kFlushJobs jobs to the job runner when it has one.
    void flush() override {
        calls.push_back("flush");
        std::atomic<int> ran{0};
        if (jobs) jobs(kFlushJobs, [&ran](std::size_t) { ++ran; });
        flushJobs.push_back(jobs ? ran.load() : -1);
    }
    void setJobRunner(lumo::screen2d::JobRunner runner) override { jobs = std::move(runner); }
    void endFrame() override {
        calls.push_back("end");
        canvas->setDepthCleared(false);
    }
    bool canPresentPartially() override { return partial; }
    std::int32_t getWidth() override { return width; }
    std::int32_t getHeight() override { return height; }
    lumo::screen2d::Screen2DInput* getInput() override { return &input; }

    // The calls other than checkDevice, in order, and forgets them all.
    std::vector<std::string> takePresentCalls() {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c != "check") out.push_back(c);
        calls.clear();
        return out;
    }

    static constexpr std::size_t kFlushJobs = 6;
    // For each flush, the jobs its runner ran; -1, flushed without a runner.
    std::vector<int> flushJobs;
    lumo::screen2d::JobRunner jobs;

    std::int32_t width;
    std::int32_t height;
    std::shared_ptr<lumo::screen2d::Canvas> canvas;
    FakeScreenInput input;
    std::vector<std::string> calls;
    bool busy = false;
    bool fullPresentNeeded = false;
    bool partial = true;
};

}  // namespace velmarin::test
