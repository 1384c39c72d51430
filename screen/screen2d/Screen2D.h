#pragma once
// A 2D screen: a canvas of fixed size that the component tree paints into,
// and the means to show rectangles of it, or all of it, to the player.
//
// A frame queues what changed (presentRect, presentAll), shows it (flush) and
// ends (endFrame). checkDevice comes first: it recovers a lost presentation
// and tells whether the last one is still busy.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "image/Rect.h"
#include "screen/screen2d/Canvas.h"
#include "screen/screen2d/Screen2DInput.h"

namespace lumo::screen2d {

// Runs job(i) for every i below count, on several threads where it has them,
// and returns when every job has returned.
using JobRunner = std::function<void(std::size_t count, const std::function<void(std::size_t)>& job)>;

class Screen2D {
public:
    Screen2D() = default;
    Screen2D(const Screen2D&) = delete;
    Screen2D& operator=(const Screen2D&) = delete;
    virtual ~Screen2D() = default;

    // Empty for a screen without canvas.
    virtual std::shared_ptr<Canvas> getCanvas() = 0;
    virtual bool checkDevice() = 0;
    // The whole canvas must be presented this frame.
    virtual bool needsFullPresent() = 0;
    virtual void presentRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) = 0;
    virtual void presentAll() = 0;
    virtual void flush() = 0;
    virtual void endFrame() = 0;
    virtual bool canPresentPartially() = 0;
    virtual std::int32_t getWidth() = 0;
    virtual std::int32_t getHeight() = 0;
    // Null for a screen without input.
    virtual Screen2DInput* getInput() = 0;
    // Threads a flush may copy the canvas's rows on (empty: the calling
    // thread alone); the runner is set empty again before it goes. Here the
    // screen copies on the calling thread whatever it is given.
    virtual void setJobRunner(JobRunner) {}
    // Rows shown as they are painted, on the threads that paint them while
    // they are still in the cache. Before an area of the canvas is painted in
    // parts on several threads: a function each thread may call with its own
    // part once that part's pixels are final for this frame (parts never
    // overlap); empty where the screen shows rows only at the flush (here).
    virtual std::function<void(const Rect&)> showEarly(const Rect&) { return {}; }
    // After a paint: the areas every part of which went through a function
    // showEarly gave, and where the canvas is not changed again before the
    // next flush, which need not copy their rows again. Replaces the areas an
    // earlier call gave (none: the flush copies all it shows).
    virtual void setShownEarly(const std::vector<Rect>&) {}
};

}  // namespace lumo::screen2d
