#pragma once
// The one object through which the engine makes sound. Sounds are known by a
// small integer handle from play until release; a released handle is handed
// out again by the next play. Volumes run from 0 (silent) to 10000 (full),
// pan in hundredths of a decibel (-10000 left to 10000 right), pitch in
// 1/12000 of an octave, positions and lengths in frames. A handle that names
// no sound makes every operation do nothing and return false (or -1).

#include <cstdint>

namespace tov {

class ResourceEntry;
class SecReader;

class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;

    // Whether the resource can be opened; loopsForever (when given) tells
    // whether it loops without end.
    virtual bool probe(const SecReader& reader, const ResourceEntry* resource, bool* loopsForever) = 0;
    // A new, stopped sound; -1 when the resource cannot be opened.
    virtual std::int32_t play(const SecReader& reader, const ResourceEntry* resource, bool* loopsForever) = 0;
    virtual void release(std::int32_t handle) = 0;
    // From the first frame, or on from where the sound stopped.
    virtual bool start(std::int32_t handle, bool fromStart, bool* loopsForever) = 0;
    // Ends a running fade at its target volume first.
    virtual bool stop(std::int32_t handle) = 0;
    // Cancels a running fade.
    virtual bool setVolume(std::int32_t handle, std::int32_t volume) = 0;
    virtual bool setPan(std::int32_t handle, std::int32_t pan) = 0;
    virtual bool setPitch(std::int32_t handle, std::int32_t pitch) = 0;
    virtual bool isPlaying(std::int32_t handle) = 0;
    virtual bool setPosition(std::int32_t handle, std::int32_t frame) = 0;
    // -1 when the sound has no buffer.
    virtual std::int32_t getPosition(std::int32_t handle) = 0;
    virtual std::int32_t getLength(std::int32_t handle) = 0;
    virtual std::int32_t getSampleRate(std::int32_t handle) = 0;
    // Changes the volume linearly over milliseconds; below 1 ms at once.
    virtual void fadeVolume(std::int32_t handle, std::int32_t volume, std::int32_t milliseconds) = 0;
};

// Volume 0..10000 as hundredths of a decibel: 0 is -10000, otherwise
// 2000 * log10(volume / 10000) truncated toward zero.
std::int32_t volumeToDecibels(std::int32_t volume);
// The way back: 10000 * 10^(decibels / 2000), truncated.
std::int32_t decibelsToVolume(std::int32_t decibels);

}  // namespace tov
