#pragma once
// The relative children fill a grid row by row (or column by column when
// vertical); each column is as wide as its widest child and each row as high
// as its highest. At most 256 columns and 256 rows are measured: cells
// beyond them have size 0.

#include "toolkit/layout/Layout.h"

namespace lumo::zaf {

class GridLayout : public Layout {
public:
    struct Settings {
        std::int32_t rows = 0;
        std::int32_t cols = 0;
        std::int32_t gapRow = 10;
        std::int32_t gapCol = 5;
        bool vertical = false;
        std::int32_t alignHorizontal = 0;
        std::int32_t alignVertical = 0;
    };
    static constexpr std::int64_t kMaxMeasured = 256;

    explicit GridLayout(const Settings& settings) : settings_(settings) {}

    Size getPreferredSize(UIComponent& component, Size available) override;
    void doLayout(UIComponent& component) override;
    void getDirection(std::int32_t* dx, std::int32_t* dy) override;

private:
    struct Measures;
    Measures measureGrid(UIComponent& component, Size available) const;

    Settings settings_;
};

}  // namespace lumo::zaf
