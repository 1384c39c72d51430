/*
 * Stands in for the audio player in tests. Each overridden call appends one line of text to calls,
 * which take() hands over and clears, and changes a map of voices keyed by handle. play gives the
 * lowest free non-negative handle. Every other overridden per-handle call first looks the handle
 * up, and for an unknown or released handle it fails, returns -1 or does nothing. Length and rate
 * are the same constants for every voice, and a voice stays playing until end() or stop().
 */
#pragma once
// An audio player that plays nothing and writes down every call. Resources
// are told apart by name: a name beginning "loop" loops without end, "bad"
// cannot be opened. A started sound plays until the test ends it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "media/player/AudioPlayer.h"
#include "scenario/file/ResourceEntry.h"

namespace velmarin::test {

class RecordingAudioPlayer : public tov::AudioPlayer {
public:
    // The state of one played resource. Volume starts at 10000, and pan, pitch and position at 0;
    // they change only through the setters, start and fadeVolume.
    struct Voice {
        std::string name;
        bool loops = false;
        bool playing = false;
        std::int32_t volume = 10000;
        std::int32_t pan = 0;
        std::int32_t pitch = 0;
        std::int32_t position = 0;
    };

    // Returned by getLength and getSampleRate for every live handle: 44100 frames at 22050 Hz, two
    // seconds.
    static constexpr std::int32_t kLength = 44100;
    static constexpr std::int32_t kRate = 22050;

    bool probe(const tov::SecReader&, const tov::ResourceEntry* resource, bool* loopsForever) override {
        const bool ok = opens(resource);
        // loops is asked only after opens succeeded, so it never sees a null resource.
        if (loopsForever) *loopsForever = ok && loops(resource);
        calls.push_back("probe " + nameOf(resource));
        return ok;
    }
    std::int32_t play(const tov::SecReader&, const tov::ResourceEntry* resource, bool* loopsForever) override {
        // A resource that does not open is recorded with handle -1 and creates no voice.
        if (!opens(resource)) {
            calls.push_back("play " + nameOf(resource) + " -1");
            return -1;
        }
        // Searches up from 0 for the first unused handle. With 0 and 2 live, play returns 1, so
        // released handles are reused.
        std::int32_t handle = 0;
        while (voices.count(handle)) ++handle;
        voices[handle] = Voice{nameOf(resource), loops(resource)};
        if (loopsForever) *loopsForever = voices[handle].loops;
        calls.push_back("play " + nameOf(resource) + " " + std::to_string(handle));
        return handle;
    }
    void release(std::int32_t handle) override {
        // Only a handle that existed is recorded, so releasing twice logs once.
        if (voices.erase(handle)) calls.push_back("release " + std::to_string(handle));
    }
    bool start(std::int32_t handle, bool fromStart, bool* loopsForever) override {
        Voice* v = find(handle);
        if (!v) return false;
        v->playing = true;
        // fromStart rewinds the position to 0; otherwise the voice resumes where setPosition left
        // it.
        if (fromStart) v->position = 0;
        if (loopsForever) *loopsForever = v->loops;
        calls.push_back("start " + std::to_string(handle) + (fromStart ? " from start" : " on"));
        return true;
    }
    bool stop(std::int32_t handle) override {
        Voice* v = find(handle);
        if (!v) return false;
        v->playing = false;
        calls.push_back("stop " + std::to_string(handle));
        return true;
    }
    bool setVolume(std::int32_t handle, std::int32_t volume) override {
        return set(handle, &Voice::volume, volume, "volume");
    }
    bool setPan(std::int32_t handle, std::int32_t pan) override { return set(handle, &Voice::pan, pan, "pan"); }
    bool setPitch(std::int32_t handle, std::int32_t pitch) override {
        return set(handle, &Voice::pitch, pitch, "pitch");
    }
    bool isPlaying(std::int32_t handle) override {
        const Voice* v = find(handle);
        return v && v->playing;
    }
    bool setPosition(std::int32_t handle, std::int32_t frame) override {
        return set(handle, &Voice::position, frame, "position");
    }
    std::int32_t getPosition(std::int32_t handle) override {
        const Voice* v = find(handle);
        return v ? v->position : -1;
    }
    std::int32_t getLength(std::int32_t handle) override { return find(handle) ? kLength : -1; }
    std::int32_t getSampleRate(std::int32_t handle) override { return find(handle) ? kRate : -1; }
    void fadeVolume(std::int32_t handle, std::int32_t volume, std::int32_t milliseconds) override {
        if (!find(handle)) return;
        // The volume jumps to the target at once; milliseconds only goes into the record.
        voices[handle].volume = volume;
        calls.push_back("fade " + std::to_string(handle) + " " + std::to_string(volume) + " " +
                        std::to_string(milliseconds));
    }

    // The sound reached its end.
    void end(std::int32_t handle) { voices.at(handle).playing = false; }
    // The calls since the last take.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

    std::map<std::int32_t, Voice> voices;
    std::vector<std::string> calls;

private:
    static std::string nameOf(const tov::ResourceEntry* resource) { return resource ? resource->name.str() : "-"; }
    static bool opens(const tov::ResourceEntry* resource) { return resource && !resource->name.equals("bad"); }
    // Compares the first four characters, so loop, loop1 and loopy all loop, and shorter names
    // compare false.
    static bool loops(const tov::ResourceEntry* resource) { return resource->name.view().substr(0, 4) == "loop"; }
    Voice* find(std::int32_t handle) {
        const auto it = voices.find(handle);
        return it != voices.end() ? &it->second : nullptr;
    }
    // Writes value through the member pointer, so the setters share one lookup and one record
    // format, such as volume 0 5000.
    bool set(std::int32_t handle, std::int32_t Voice::*field, std::int32_t value, const char* what) {
        Voice* v = find(handle);
        if (!v) return false;
        v->*field = value;
        calls.push_back(std::string(what) + " " + std::to_string(handle) + " " + std::to_string(value));
        return true;
    }
};

}  // namespace velmarin::test
