/*
 * Fills a byte lookup table with a ramp that holds low up to t0, interpolates linearly in 64-bit
 * arithmetic between the thresholds, and holds high from t1 on.
 */
#include "image/draw/ThresholdRamp.h"

namespace tov::imagefilter {

void fillThresholdRamp(std::uint8_t* table, std::int32_t length, std::int32_t low, std::int32_t high, std::int32_t t0,
                       std::int32_t t1) {
    for (std::int32_t i = 0; i < length; ++i) {
        std::int64_t v;
        if (i <= t0) {
            v = low;
        } else if (i < t1) {  // here t1 - t0 >= 2
            v = low + (std::int64_t{i} - t0) * (std::int64_t{high} - low) / (std::int64_t{t1} - t0);
        } else {
            v = high;
        }
        table[i] = static_cast<std::uint8_t>(v);
    }
}

}  // namespace tov::imagefilter
