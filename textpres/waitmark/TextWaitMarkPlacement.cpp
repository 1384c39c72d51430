/*
 * Collects placement operands one key at a time into form_ and values_, dropping row and place
 * choices that are out of range. applyTo copies them all into the settings in one step, and only
 * for form 0 or 1.
 */
#include "textpres/waitmark/TextWaitMarkPlacement.h"

namespace tov {

void TextWaitMarkPlacement::take(std::uint8_t key, std::int32_t value) {
    if (key > kLastKey) return;
    if (key == 0) {
        form_ = value;
        return;
    }
    // A rejected choice keeps the earlier value. Example: key 3 with 7 leaves kRowAfterText, or
    // the last valid value read.
    if (key == 3 && (value < TextWaitMarkSettings::kRowFirst || value > TextWaitMarkSettings::kRowFarEdge)) return;
    if (key == 4 && (value < TextWaitMarkSettings::kPlaceAfterText || value > TextWaitMarkSettings::kPlaceCentre))
        return;
    values_[key] = value;
}

void TextWaitMarkPlacement::applyTo(TextWaitMarkSettings& settings) const {
    if (form_ != 0 && form_ != 1) return;
    // Form 0 means a fixed point and form 1 means after the text; either way all six values are
    // copied.
    settings.fixedPosition = form_ == 0;
    settings.x = values_[1];
    settings.y = values_[2];
    settings.rowChoice = values_[3];
    settings.placeChoice = values_[4];
    settings.crossOffset = values_[5];
    settings.alongOffset = values_[6];
}

}  // namespace tov
