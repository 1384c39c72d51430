#pragma once
// The relative children follow each other along a line in one of four
// directions; unless the layout is single-line, a child that does not fit
// opens the next line. Springs share a line's free space among its children,
// and each child shares its line's thickness by its cross springs.

#include <vector>

#include "toolkit/layout/Layout.h"

namespace lumo::zaf {

class FlowLayout : public Layout {
public:
    // Directions: 0 left to right, 1 top to bottom, 2 right to left, 3 bottom to top.
    struct Settings {
        std::int32_t gapCol = 5;    // between neighbours in a line
        std::int32_t gapLine = 10;  // between lines
        std::int32_t direction = 0;
        std::int32_t alignCol = 0;   // along a line
        std::int32_t alignLine = 0;  // across a line
        bool singleLine = true;
        bool maximizeLineHeight = false;
        bool excludeAbsoluteChildren = false;
    };

    explicit FlowLayout(const Settings& settings) : settings_(settings) {}

    Size getPreferredSize(UIComponent& component, Size available) override;
    void doLayout(UIComponent& component) override;
    void getDirection(std::int32_t* dx, std::int32_t* dy) override;

private:
    struct Item;
    struct Line;
    std::vector<Line> buildLines(UIComponent& component, Size available, std::vector<Item>& items,
                                 std::vector<UIComponent*>& absolute) const;
    bool isMainHorizontal() const { return settings_.direction != 1 && settings_.direction != 3; }

    Settings settings_;
};

}  // namespace lumo::zaf
