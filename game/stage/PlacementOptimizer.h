#pragma once
// Chooses where a message window goes: near a target point, away from the
// rectangles it should not cover. One optimiser serves one placement.
//
// A position is where the window's component is put; the box it then covers
// is (position + boxOffset, boxSize). The cost of a position is its distance
// from the target in pixels plus, for every obstacle the box overlaps, the
// covered area times the obstacle's weight, divided by the box's area.
//
// Candidates come from a grid whose lines are the area's edges and the edges
// of the obstacles inside it: in each cell the box touches the cell's left
// or right edge (or, in the cell holding the target, sits on the cell's
// centre or the target's column), and the same vertically. The target is
// tried first; of equal costs the candidate tried first stays.
//
// Costs are summed in 64 bits (128 for the weighted areas), so any box,
// weight and distance gives a finite cost, and a box without area costs its
// distance alone.

#include <cstdint>
#include <vector>

#include "image/Rect.h"
#include "screen/compo/Point.h"

namespace tov5stage {

class PlacementOptimizer {
public:
    struct Obstacle {
        lumo::Rect rect;
        std::int32_t weight = 0;
    };

    // area: where the window may go; boxOffset and boxSize: its box relative
    // to its position; clamp: every candidate is moved inside the area.
    PlacementOptimizer(const lumo::Rect& area, lumo::imagecompo::Point boxOffset, std::int32_t boxWidth,
                       std::int32_t boxHeight, lumo::imagecompo::Point target, bool clamp);

    void addObstacle(const lumo::Rect& rect, std::int32_t weight) { obstacles_.push_back({rect, weight}); }

    // The position of the least cost.
    lumo::imagecompo::Point run();

    // The cost of putting the window at (x, y); past minCost the overlaps
    // are not summed and the distance alone is returned.
    std::int64_t cost(std::int32_t x, std::int32_t y, std::int64_t minCost) const;

    // A position moved so that the box lies inside the area; a box larger
    // than the area keeps its left (top) edge on the area's, wherever the
    // position was.
    static lumo::imagecompo::Point clampIntoArea(const lumo::Rect& area, lumo::imagecompo::Point boxOffset,
                                                 std::int32_t boxWidth, std::int32_t boxHeight,
                                                 std::int64_t x, std::int64_t y);

    // The grid lines built by run, ascending without duplicates.
    const std::vector<std::int64_t>& gridXs() const { return xs_; }
    const std::vector<std::int64_t>& gridYs() const { return ys_; }

private:
    void buildGrid();
    void tryCell(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height, int horizontal,
                 int vertical);
    void tryPosition(std::int64_t x, std::int64_t y);

    lumo::Rect area_;
    lumo::imagecompo::Point boxOffset_;
    std::int32_t boxWidth_;
    std::int32_t boxHeight_;
    lumo::imagecompo::Point target_;
    bool clamp_;
    std::vector<Obstacle> obstacles_;
    std::vector<std::int64_t> xs_;
    std::vector<std::int64_t> ys_;
    std::int64_t minCost_ = 0;
    lumo::imagecompo::Point best_;
};

}  // namespace tov5stage
