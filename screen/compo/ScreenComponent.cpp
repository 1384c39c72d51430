/*
 * Tracks which parts of the screen need repainting, then paints and presents them. Invalidations
 * land in dirtyRects_ with a running dirtyArea_ and collapse to one full-screen rectangle when the
 * list or the area grows too large. paintDirty merges overlapping rectangles that share a paint
 * start, then paints each one under a clip, in bands on the worker pool when more than one thread
 * is set. present copies the dirty parts to the screen, flushes with the pool as the job runner,
 * and clears the list. The pool is made on first use and dropped when the thread count changes.
 */
#include "screen/compo/ScreenComponent.h"

#include "screen/compo/BandedPaint.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

namespace lumo::imagecompo {

namespace {
// Empty rectangles count as zero; the 64-bit product keeps a large area such as 70000 by 70000
// from overflowing int32.
std::int64_t areaOf(const Rect& r) { return r.isEmpty() ? 0 : std::int64_t{r.width} * r.height; }
}  // namespace

ScreenComponent::ScreenComponent(std::shared_ptr<screen2d::Screen2D> screen)
    : screen_(std::move(screen)), paintThreads_(PaintWorkerPool::threadCountFromEnvironment()) {
    if (screen_) {
        width_ = screen_->getWidth();
        height_ = screen_->getHeight();
    }
    // clearDirty sets fullThreshold_ from the size just read, and the first frame then starts
    // fully dirty.
    setBounds(fullRect());
    clearDirty();
    setFullDirty();
}

ScreenComponent::~ScreenComponent() = default;

void ScreenComponent::invalidateRect(const Rect& rect) {
    // Nothing can be added to a fully dirty state; other rectangles are first cut to the screen,
    // and those outside it are dropped.
    if (rect.isEmpty() || isFullDirty()) return;
    Rect cut;
    intersectRects(cut, rect, fullRect());
    if (cut.isEmpty()) return;
    // Without tracking, any invalidation repaints the whole screen.
    if (trackDirtyRects_) {
        addDirtyRect(cut);
    } else {
        setFullDirty();
    }
}

void ScreenComponent::addDirtyRect(const Rect& rect) {
    if (rect.isEmpty()) return;
    for (Rect& listed : dirtyRects_) {
        // A listed rectangle that covers the new one absorbs it. A new one that covers a listed
        // one replaces it in place, and the area changes by the difference: 10x10 replaced by
        // 20x20 adds 300.
        if (listed.containsRect(rect)) return;
        if (rect.containsRect(listed)) {
            dirtyArea_ += areaOf(rect) - areaOf(listed);
            listed = rect;
            return;
        }
    }
    dirtyRects_.push_back(rect);
    dirtyArea_ += areaOf(rect);
    // Areas are summed even where rectangles overlap, so the total can pass fullThreshold_, which
    // clearDirty sets to the screen's area.
    if (dirtyRects_.size() > kMaxDirtyRects || dirtyArea_ > fullThreshold_) setFullDirty();
}

void ScreenComponent::setFullDirty() {
    dirtyRects_.assign(1, fullRect());
    dirtyArea_ = areaOf(fullRect());
}

// Recognised by shape alone, so invalidating the whole screen also counts as fully dirty.
bool ScreenComponent::isFullDirty() const { return dirtyRects_.size() == 1 && dirtyRects_[0] == fullRect(); }

void ScreenComponent::clearDirty() {
    dirtyRects_.clear();
    dirtyArea_ = 0;
    fullThreshold_ = std::int64_t{width_} * height_;
}

bool ScreenComponent::hasPaintWork() const {
    // The screen may ask for a full present even when nothing is dirty.
    return !dirtyRects_.empty() || (screen_ && screen_->needsFullPresent());
}

Component* ScreenComponent::paintStartOf(const Rect& rect) { return findPaintStart(rect, getBounds()); }

// Greedy pass: for each rectangle i, choose the overlapping partner with the smallest union, as
// long as that union is no larger than the two areas summed and both start painting at the same
// component.
void ScreenComponent::mergeDirtyRects() {
    if (dirtyRects_.size() < 2) return;
    std::size_t i = 0;
    std::size_t firstPartner = 1;
    while (i < dirtyRects_.size()) {
        const Rect current = dirtyRects_[i];
        const std::int64_t currentArea = areaOf(current);
        Component* currentStart = nullptr;
        bool startKnown = false;
        std::size_t best = dirtyRects_.size();
        Rect bestUnion;
        std::int64_t bestArea = std::numeric_limits<std::int64_t>::max();
        // After a merge firstPartner is 0, so the grown rectangle is checked against every other
        // one; otherwise only later indices are checked, since earlier pairs were already tried
        // from the other side.
        for (std::size_t j = firstPartner; j < dirtyRects_.size(); ++j) {
            if (j == i) continue;
            const Rect& other = dirtyRects_[j];
            Rect overlap;
            if (intersectRects(overlap, current, other).isEmpty()) continue;
            Rect both;
            uniteRects(both, current, other);
            const std::int64_t unionArea = areaOf(both);
            // Example: 0,0,10,10 with 5,0,10,10 gives 15x10=150, which is at most 200, so they
            // merge; 0,0,10,10 with 9,9,10,10 gives 19x19=361, which is over 200, so that pair is
            // skipped.
            if (unionArea > currentArea + areaOf(other) || unionArea >= bestArea) continue;
            // The paint start of the current rectangle is computed once per i, and only when some
            // partner passes the area test.
            if (!startKnown) {
                currentStart = paintStartOf(current);
                startKnown = true;
            }
            if (paintStartOf(other) != currentStart) continue;
            best = j;
            bestUnion = both;
            bestArea = unionArea;
        }
        if (best == dirtyRects_.size()) {
            ++i;
            firstPartner = i + 1;
            continue;
        }
        dirtyArea_ += bestArea - currentArea - areaOf(dirtyRects_[best]);
        dirtyRects_[i] = bestUnion;
        // A later partner is replaced by the last element, so order is not kept. An earlier one is
        // erased, which shifts i down by one, and the decrement keeps i on the merged rectangle.
        if (best > i) {
            dirtyRects_[best] = dirtyRects_.back();
            dirtyRects_.pop_back();
        } else {
            dirtyRects_.erase(dirtyRects_.begin() + static_cast<std::ptrdiff_t>(best));
            --i;
        }
        firstPartner = 0;
    }
}

void ScreenComponent::paintDirty() {
    mergeDirtyRects();
    if (!screen_) return;
    const std::shared_ptr<screen2d::Canvas> canvas = screen_->getCanvas();
    if (!canvas || !canvas->getImage()) return;
    image::ImageBitmap& image = *canvas->getImage();
    const Rect savedClip = image.getClipRect();
    // A paintSelf may invalidate and grow the list while it is walked.
    const std::vector<Rect> rects = dirtyRects_;
    std::vector<Rect> shown;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        image.setClipRect(rects[i]);
        const Rect area = image.getWritableRect();
        bool early = false;
        // When banding declines, the area is painted on this thread alone.
        if (!paintInBands(*canvas, early)) paintArea(*canvas);
        // Rows shown early stay shown unless a later rectangle paints over them.
        if (!early) continue;
        bool final = true;
        // Example: if A was shown early and a later C overlaps A, A is not recorded, because C
        // repaints some of its rows afterwards.
        for (std::size_t j = i + 1; final && j < rects.size(); ++j) final = !intersects(area, rects[j]);
        if (final) shown.push_back(area);
    }
    image.setClipRect(savedClip);
    // Also after a paint with none: rows shown by an earlier paint may have
    // been painted over since.
    screen_->setShownEarly(shown);
}

void ScreenComponent::setPaintThreads(std::int32_t threads) {
    // The count is clamped to 1..kMaxThreads. An unchanged count keeps the pool; a changed one
    // drops it, so paintPool builds one of the new size on next use.
    const std::int32_t count = std::clamp(threads, 1, PaintWorkerPool::kMaxThreads);
    if (count == paintThreads_) return;
    paintThreads_ = count;
    pool_.reset();
}

PaintWorkerPool& ScreenComponent::paintPool() {
    if (!pool_) pool_ = std::make_unique<PaintWorkerPool>(paintThreads_);
    return *pool_;
}

bool ScreenComponent::paintInBands(screen2d::Canvas& canvas, bool& shownEarly) {
    shownEarly = false;
    // With one thread there is no banding, and shownEarly stays false.
    if (paintThreads_ < 2) return false;
    const std::function<void(const Rect&)> show = screen_->showEarly(canvas.getImage()->getWritableRect());
    if (!paintAreaInBands(*this, canvas, paintPool(), show)) return false;
    // Early showing holds only when the screen handed back a non-empty show callback.
    shownEarly = static_cast<bool>(show);
    return true;
}

void ScreenComponent::flushOnPool() {
    if (paintThreads_ < 2) {
        screen_->flush();
        return;
    }
    PaintWorkerPool& pool = paintPool();
    // The runner names the pool for this flush alone: the screen may outlive both.
    struct Unset {
        screen2d::Screen2D& screen;
        // The runner is cleared in a destructor, so this happens even if flush throws, and the
        // screen is never left naming a pool that setPaintThreads may reset.
        ~Unset() { screen.setJobRunner({}); }
    } unset{*screen_};
    screen_->setJobRunner(
        [&pool](std::size_t count, const std::function<void(std::size_t)>& job) { pool.run(count, job); });
    screen_->flush();
}

// Without a screen the dirty state is dropped and nothing is presented.
void ScreenComponent::present() {
    if (!screen_) {
        clearDirty();
        return;
    }
    const bool needsFull = screen_->needsFullPresent();
    if (dirtyRects_.empty() && !needsFull) return;
    // Everything is presented when the screen requires it, tracking is off, the whole screen is
    // dirty, or the screen cannot present parts; otherwise each rectangle is presented on its own.
    if (needsFull || !trackDirtyRects_ || isFullDirty() || !screen_->canPresentPartially()) {
        screen_->presentAll();
    } else {
        for (const Rect& r : dirtyRects_) screen_->presentRect(r.x, r.y, r.width, r.height);
    }
    flushOnPool();
    // This also refreshes fullThreshold_ from the current size.
    clearDirty();
}

}  // namespace lumo::imagecompo
