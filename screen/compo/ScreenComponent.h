#pragma once
// The root of a component tree bound to one 2D screen. Every invalidation ends
// here: the rectangles are kept in a dirty list (in canvas pixels), merged
// before painting, painted into the screen's canvas and presented.
//
// The list stays small: a rectangle inside a listed one is dropped, one that
// contains a listed one replaces it, and past kMaxDirtyRects rectangles, or
// once the summed area passes the screen's, the whole screen is dirty and
// further invalidations are ignored until the next present.

#include <cstdint>
#include <memory>
#include <vector>

#include "image/Rect.h"
#include "screen/compo/InputableComponent.h"
#include "screen/compo/PaintWorkerPool.h"
#include "screen/screen2d/Screen2D.h"

namespace lumo::imagecompo {

class ScreenComponent : public InputableComponent {
public:
    static constexpr std::size_t kMaxDirtyRects = 128;

    // The bounds become the screen's size and the whole screen is dirty. Like
    // every component it starts invisible.
    explicit ScreenComponent(std::shared_ptr<screen2d::Screen2D> screen);
    ~ScreenComponent() override;

    void invalidateRect(const Rect& rect) override;
    // Merges the dirty list and paints every dirty rectangle into the canvas.
    virtual void paintDirty();

    void addDirtyRect(const Rect& rect);
    void setFullDirty();
    bool isFullDirty() const;
    void clearDirty();
    void mergeDirtyRects();
    // Shows the dirty rectangles (or everything) and clears the list; with
    // several paint threads the screen copies its rows on them too.
    void present();

    bool getTrackDirtyRects() const { return trackDirtyRects_; }
    void setTrackDirtyRects(bool track) { trackDirtyRects_ = track; }
    const std::vector<Rect>& getDirtyRects() const { return dirtyRects_; }
    std::int64_t getDirtyArea() const { return dirtyArea_; }
    // Whether a pass has anything to paint or present.
    bool hasPaintWork() const;
    const std::shared_ptr<screen2d::Screen2D>& getScreen() const { return screen_; }

    // Threads that paint a dirty rectangle together, in horizontal bands
    // (BandedPaint.h). 1 paints everything on the calling thread. The count
    // starts as PaintWorkerPool::threadCountFromEnvironment.
    std::int32_t getPaintThreads() const { return paintThreads_; }
    void setPaintThreads(std::int32_t threads);
    std::int32_t getScreenWidth() const { return width_; }
    std::int32_t getScreenHeight() const { return height_; }

private:
    Rect fullRect() const { return Rect{0, 0, width_, height_}; }
    // The component a rectangle's paint starts at, within the root's bounds.
    Component* paintStartOf(const Rect& rect);
    // Paints the canvas clip rectangle in bands on the pool, each band shown
    // by its thread right after it is painted where the screen can; false
    // (nothing painted) when it is too low for two bands or a component in it
    // does not paint in bands. shownEarly tells whether the bands were shown.
    bool paintInBands(screen2d::Canvas& canvas, bool& shownEarly);
    // The pool, made on first use; several paint threads only.
    PaintWorkerPool& paintPool();
    // Flushes the screen, with the pool's threads as its job runner.
    void flushOnPool();

    std::shared_ptr<screen2d::Screen2D> screen_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    bool trackDirtyRects_ = true;
    std::vector<Rect> dirtyRects_;
    // 64 bits: overlaps count twice and a large screen's area nears the 32-bit end.
    std::int64_t dirtyArea_ = 0;
    std::int64_t fullThreshold_ = 0;
    std::int32_t paintThreads_ = 1;
    // Made on the first banded paint or present and kept: no thread is
    // started per frame.
    std::unique_ptr<PaintWorkerPool> pool_;
};

}  // namespace lumo::imagecompo
