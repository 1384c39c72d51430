#pragma once
// The three lists of the settings page: resolutions, colour depths and
// refresh rates, each in the order its values first appear. They are not
// combined: any listed depth and rate may go with any listed resolution.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/DisplayMode.h"

namespace tov5settings {

// Adds value to the end of list unless the list holds it already.
template <class T>
void appendOnce(std::vector<T>& list, const T& value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

struct Resolution {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const Resolution&) const = default;
};

struct DisplayModeLists {
    std::vector<Resolution> resolutions;
    std::vector<std::uint32_t> depths;
    std::vector<std::uint32_t> rates;
};

// Appends each value of the modes that reaches its minimum and is not listed yet.
void collectDisplayModes(DisplayModeLists& lists, std::span<const lumo::core::DisplayMode> modes,
                         std::uint32_t minWidth, std::uint32_t minHeight, std::uint32_t minDepth,
                         std::uint32_t minRate);

// The texts of the entries: "%d x %d", "%d ビット", "%d ヘルツ", and "自動" for 0 (0 x 0).
std::u16string resolutionText(const Resolution& resolution);
std::u16string depthText(std::uint32_t bits);
std::u16string rateText(std::uint32_t hertz);

}  // namespace tov5settings
