#pragma once
// The player's message speed, shared by its setting item and the text area:
// a level from 0 (slowest) to 20 (whole text at once) and the factor the text
// area multiplies each character's wait by.

#include <cmath>
#include <cstdint>

namespace tov {

class MessageSpeed {
public:
    static constexpr std::int32_t kMinLevel = 0;
    static constexpr std::int32_t kMaxLevel = 20;
    static constexpr std::int32_t kNormalLevel = 13;

    std::int32_t getLevel() const { return level_; }
    double getFactor() const { return factor_; }
    // Clamped to kMinLevel..kMaxLevel.
    void setLevel(std::int32_t level) {
        level = level < kMinLevel ? kMinLevel : level > kMaxLevel ? kMaxLevel : level;
        if (level == level_) return;
        level_ = level;
        factor_ = factorOf(level);
    }

    static double factorOf(std::int32_t level) { return (std::pow(53.0, 1.0 - level / 20.0) - 1.0) / 3.0; }

private:
    std::int32_t level_ = kNormalLevel;
    double factor_ = factorOf(kNormalLevel);
};

}  // namespace tov
