/*
 * Mixes interleaved 16-bit recordings down to one averaged channel of doubles when constructed,
 * then measures stretches of that channel without changing it. amplitude runs a Hann-windowed
 * Goertzel filter for one frequency. sineLevel turns a stretch's total power into the amplitude of
 * an equal sine. scan repeats amplitude over stretches that overlap by half.
 */
#include "tests/support/ToneMeter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmarin::test {

ToneMeter::ToneMeter(const std::vector<std::uint8_t>& bytes, int channels, double rate) : rate_(rate) {
    const std::size_t frameBytes = static_cast<std::size_t>(channels) * 2;
    mono_.reserve(bytes.size() / frameBytes);
    // A partial frame at the end is dropped.
    for (std::size_t at = 0; at + frameBytes <= bytes.size(); at += frameBytes) {
        double sum = 0;
        for (int c = 0; c < channels; ++c) {
            const std::size_t i = at + static_cast<std::size_t>(c) * 2;
            // Little-endian, signed: bytes 0x00 then 0x80 give -32768, which becomes -1.0.
            sum += static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)) / 32768.0;
        }
        mono_.push_back(sum / channels);
    }
}

double ToneMeter::amplitude(std::size_t first, std::size_t frames, double frequency) const {
    // Fewer than 2 frames would make frames - 1 in the window zero.
    if (frames < 2 || first + frames > mono_.size()) return 0;
    const double step = 2 * std::numbers::pi * frequency / rate_;
    const double coefficient = 2 * std::cos(step);
    double previous = 0;
    double beforePrevious = 0;
    double windowSum = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / (frames - 1));
        windowSum += w;
        const double s = w * mono_[first + i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = s;
    }
    const double power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    // Dividing by half the window's sum undoes the window's loss, so a full-scale sine at the
    // frequency measures close to 1.0.
    return 2 * std::sqrt(std::max(power, 0.0)) / windowSum;
}

double ToneMeter::sineLevel(std::size_t first, std::size_t frames) const {
    if (frames == 0 || first + frames > mono_.size()) return 0;
    double power = 0;
    for (std::size_t i = first; i < first + frames; ++i) power += mono_[i] * mono_[i];
    // A full-scale sine has a mean square of 0.5, so twice that under the root gives 1.0.
    return std::sqrt(2 * power / static_cast<double>(frames));
}

std::vector<std::vector<double>> ToneMeter::scan(const std::vector<double>& frequencies, std::size_t frames) const {
    std::vector<std::vector<double>> stretches;
    // The hop is at least 1, so stretches of 0 or 1 frames still move forward.
    const std::size_t hop = std::max<std::size_t>(frames / 2, 1);
    for (std::size_t first = 0; first + frames <= mono_.size(); first += hop) {
        std::vector<double>& row = stretches.emplace_back();
        for (const double frequency : frequencies) row.push_back(amplitude(first, frames, frequency));
    }
    return stretches;
}

}  // namespace velmarin::test
