#pragma once
// How loud single frequencies are in recorded sound: 16-bit interleaved
// frames, mixed down to one channel, measured by the Goertzel recurrence over
// Hann-windowed stretches.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmarin::test {

class ToneMeter {
public:
    // bytes: little-endian 16-bit samples, channels per frame.
    ToneMeter(const std::vector<std::uint8_t>& bytes, int channels, double rate);

    std::size_t frameCount() const { return mono_.size(); }
    double seconds() const { return static_cast<double>(mono_.size()) / rate_; }
    double rate() const { return rate_; }
    // The amplitude (1.0 full scale) of a sine at frequency within frames
    // frames from first; 0 where the stretch leaves the recording.
    double amplitude(std::size_t first, std::size_t frames, double frequency) const;
    // The amplitude of the sine that would carry as much power as those
    // frames do, whatever they hold (the root mean square times the square
    // root of 2); 0 where the stretch leaves the recording.
    double sineLevel(std::size_t first, std::size_t frames) const;
    // The amplitudes of each frequency in successive stretches of frames
    // frames, each starting half a stretch after the last: [stretch][frequency].
    std::vector<std::vector<double>> scan(const std::vector<double>& frequencies, std::size_t frames) const;

private:
    std::vector<double> mono_;
    double rate_;
};

}  // namespace velmarin::test
