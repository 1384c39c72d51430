/*
 * Searches for the message-window position of least cost. run tries the target first, then builds
 * grid lines from the area and the clipped obstacles and tries up to sixteen candidates per cell.
 * Each candidate goes through tryPosition, which optionally clamps it, prices it with cost, and
 * keeps it only when it is strictly cheaper. minCost_ and best_ carry the running best between
 * tries, and cost uses minCost_ to skip summing overlaps.
 */
#include "game/stage/PlacementOptimizer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tov5stage {

namespace {

__extension__ using Wide = __int128;

__extension__ using UWide = unsigned __int128;

// The truncated root of any sum of two squared int32 differences (below
// 2^65): the root in double precision, corrected to the exact integer.
std::int64_t integerSquareRoot(UWide value) {
    // The double estimate may be slightly off for large values, and the two loops correct it to
    // the exact floor. A value of 25 gives 5 directly; a value just below a square is stepped
    // down.
    auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(value)));
    while (root > 0 && UWide{root} * root > value) --root;
    while (UWide{root + 1} * (root + 1) <= value) ++root;
    return static_cast<std::int64_t>(root);
}

constexpr std::int64_t kNoCost = std::numeric_limits<std::int64_t>::max();

// The lower bound wins, so a box larger than the area keeps its near edge
// on the area's wherever the position was.
std::int64_t clampAxis(std::int64_t position, std::int64_t areaStart, std::int64_t areaLength,
                       std::int64_t boxOffset, std::int64_t boxLength) {
    // Example: an area 100 wide starting at 0, boxOffset -10 and a box 30 wide allow positions 10
    // to 80. A position of 95 becomes 80 and the box spans 70..100. With a box 150 wide the upper
    // bound is -40, and the result is 10.
    const std::int64_t lowest = areaStart - boxOffset;
    return std::max(lowest, std::min(position, areaStart + areaLength - boxLength - boxOffset));
}

void sortUnique(std::vector<std::int64_t>& lines) {
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
}

// Where the box goes in a cell along one axis: 1 its near edge on the
// cell's, 2 its far edge on the cell's, 4 the position on the cell's centre,
// 8 the target's coordinate.
std::int64_t cellCoordinate(int option, std::int64_t cellStart, std::int64_t cellLength, std::int64_t boxOffset,
                            std::int64_t boxLength, std::int64_t target) {
    switch (option) {
        case 1:
            return cellStart - boxOffset;
        case 2:
            return cellStart + cellLength - boxLength - boxOffset;
        case 4:
            // The position itself goes on the cell's centre, not the box; a cell spanning 40..60
            // gives 50.
            return cellStart + cellLength / 2;
        default:
            return target;
    }
}

}  // namespace

PlacementOptimizer::PlacementOptimizer(const lumo::Rect& area, lumo::imagecompo::Point boxOffset,
                                       std::int32_t boxWidth, std::int32_t boxHeight,
                                       lumo::imagecompo::Point target, bool clamp)
    : area_(area),
      boxOffset_(boxOffset),
      boxWidth_(boxWidth),
      boxHeight_(boxHeight),
      target_(target),
      clamp_(clamp),
      best_(target) {}

lumo::imagecompo::Point PlacementOptimizer::clampIntoArea(const lumo::Rect& area, lumo::imagecompo::Point boxOffset,
                                                          std::int32_t boxWidth, std::int32_t boxHeight,
                                                          std::int64_t x, std::int64_t y) {
    return {lumo::saturateToInt32(clampAxis(x, area.x, area.width, boxOffset.x, boxWidth)),
            lumo::saturateToInt32(clampAxis(y, area.y, area.height, boxOffset.y, boxHeight))};
}

lumo::imagecompo::Point PlacementOptimizer::run() {
    // Both are reset so that run can be called again. Trying the target first makes it win every
    // tie.
    best_ = target_;
    minCost_ = kNoCost;
    tryPosition(target_.x, target_.y);
    buildGrid();
    constexpr int kOptions[] = {1, 2, 4, 8};
    for (std::size_t r = 0; r + 1 < ys_.size(); ++r) {
        const std::int64_t cellY = ys_[r];
        const std::int64_t cellHeight = ys_[r + 1] - ys_[r];
        // A cell gets options 1 and 2, or all four when the target's row lies in the cell's
        // half-open span. The same holds horizontally, so each cell gets 4, 8 or 16 candidates.
        const int verticalCount = cellY <= target_.y && target_.y < cellY + cellHeight ? 4 : 2;
        for (std::size_t c = 0; c + 1 < xs_.size(); ++c) {
            const std::int64_t cellX = xs_[c];
            const std::int64_t cellWidth = xs_[c + 1] - xs_[c];
            const int horizontalCount = cellX <= target_.x && target_.x < cellX + cellWidth ? 4 : 2;
            for (int v = 0; v < verticalCount; ++v)
                for (int h = 0; h < horizontalCount; ++h)
                    tryCell(cellX, cellY, cellWidth, cellHeight, kOptions[h], kOptions[v]);
        }
    }
    return best_;
}

void PlacementOptimizer::buildGrid() {
    const std::int64_t areaRight = area_.right();
    const std::int64_t areaBottom = area_.bottom();
    // The area's edges always bound the grid. With a zero-width area the two xs collapse into one,
    // no cell is tried, and the target stays the only candidate.
    xs_ = {area_.x, areaRight};
    ys_ = {area_.y, areaBottom};
    for (const Obstacle& obstacle : obstacles_) {
        const std::int64_t left = std::max<std::int64_t>(obstacle.rect.x, area_.x);
        const std::int64_t right = std::min(obstacle.rect.right(), areaRight);
        const std::int64_t top = std::max<std::int64_t>(obstacle.rect.y, area_.y);
        const std::int64_t bottom = std::min(obstacle.rect.bottom(), areaBottom);
        if (right <= left || bottom <= top) continue;
        xs_.push_back(left);
        xs_.push_back(right);
        ys_.push_back(top);
        ys_.push_back(bottom);
    }
    // Example: an area 0..100 wide with an obstacle at 40..60 gives xs 0, 40, 60 and 100, which
    // makes three columns.
    sortUnique(xs_);
    sortUnique(ys_);
}

void PlacementOptimizer::tryCell(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                                 int horizontal, int vertical) {
    tryPosition(cellCoordinate(horizontal, x, width, boxOffset_.x, boxWidth_, target_.x),
                cellCoordinate(vertical, y, height, boxOffset_.y, boxHeight_, target_.y));
}

void PlacementOptimizer::tryPosition(std::int64_t x, std::int64_t y) {
    const lumo::imagecompo::Point position =
        clamp_ ? clampIntoArea(area_, boxOffset_, boxWidth_, boxHeight_, x, y)
               : lumo::imagecompo::Point{lumo::saturateToInt32(x), lumo::saturateToInt32(y)};
    // The cost is taken at the clamped or narrowed position, so best_ holds the point that was
    // actually priced.
    const std::int64_t candidateCost = cost(position.x, position.y, minCost_);
    if (candidateCost < minCost_) {
        minCost_ = candidateCost;
        best_ = position;
    }
}

std::int64_t PlacementOptimizer::cost(std::int32_t x, std::int32_t y, std::int64_t minCost) const {
    const std::int64_t dx = std::int64_t{target_.x} - x;
    const std::int64_t dy = std::int64_t{target_.y} - y;
    // Each difference fits in 33 bits, so the squared sum fits in 128 bits and is never negative.
    // For example, dx 3 and dy 4 give a distance of 5.
    const std::int64_t distance = integerSquareRoot(static_cast<UWide>(Wide{dx} * dx + Wide{dy} * dy));
    if (distance > minCost) return distance;
    const std::int64_t boxArea = std::int64_t{boxWidth_} * boxHeight_;
    // A zero or negative width or height leaves no area to divide by.
    if (boxArea <= 0) return distance;

    const std::int64_t boxLeft = std::int64_t{x} + boxOffset_.x;
    const std::int64_t boxTop = std::int64_t{y} + boxOffset_.y;
    const std::int64_t boxRight = boxLeft + boxWidth_;
    const std::int64_t boxBottom = boxTop + boxHeight_;
    Wide sum = 0;
    for (const Obstacle& obstacle : obstacles_) {
        const std::int64_t overlapWidth =
            std::min(obstacle.rect.right(), boxRight) - std::max<std::int64_t>(obstacle.rect.x, boxLeft);
        if (overlapWidth <= 0) continue;
        const std::int64_t overlapHeight =
            std::min(obstacle.rect.bottom(), boxBottom) - std::max<std::int64_t>(obstacle.rect.y, boxTop);
        if (overlapHeight <= 0) continue;
        sum += Wide{overlapWidth} * obstacle.weight * overlapHeight;
    }
    // Each overlap is at most the box's area, so the quotient is at most the
    // sum of the weights; the clamp only keeps the addition defined.
    constexpr Wide kLimit = std::numeric_limits<std::int64_t>::max() / 2;
    // Integer division truncates toward zero. A 100 by 50 box (area 5000) covering 20 by 50 of an
    // obstacle of weight 10 gives 10000 / 5000 = 2, which is added to the distance.
    const Wide perArea = std::clamp<Wide>(sum / boxArea, -kLimit, kLimit);
    return distance + static_cast<std::int64_t>(perArea);
}

}  // namespace tov5stage
