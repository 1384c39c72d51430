#pragma once
// The placement operands that scenario commands give a wait mark, gathered
// while the operands are read: key 0 is the form, keys 1 to 6 x, y, row
// choice, place choice, cross and along offsets. Only forms 0 (a fixed point
// of the text box) and 1 (after the text) are applied; a row or place choice
// out of range keeps the value read before it.

#include <cstdint>

#include "textpres/waitmark/TextWaitMarkSettings.h"

namespace tov {

class TextWaitMarkPlacement {
public:
    static constexpr std::uint8_t kLastKey = 6;

    // key 0..kLastKey with its value.
    void take(std::uint8_t key, std::int32_t value);
    // Nothing unless the form was 0 or 1.
    void applyTo(TextWaitMarkSettings& settings) const;

private:
    std::int32_t form_ = -1;
    std::int32_t values_[kLastKey + 1] = {0, 0, 0, TextWaitMarkSettings::kRowAfterText,
                                          TextWaitMarkSettings::kPlaceAfterText, 0, 0};
};

}  // namespace tov
