/*
 * Replays the voices of the message most recently shown. collectLastVoices walks the history
 * backwards from its last record and gathers up to kMaxCollected playable voices, newest first.
 * execute plays at most kMaxPlayed of them on channels counted up from firstChannel_. Every voice
 * is first prepared with play and only then started with replay, so they start together. The
 * command finishes as soon as they are started.
 */
#include "textpres/usercmd/UserCmdReplayLastVoice.h"

#include <algorithm>
#include <vector>

#include "media/manager/AudioManager.h"
#include "textpres/history/MessageHistoryBuffer.h"

namespace tov {

namespace {

struct RecordedVoice {
    std::int32_t resource;
    std::int32_t audioClass;
};

// Newest first, back to the message's page record or its group's opening.
std::vector<RecordedVoice> collectLastVoices(const MessageHistoryBuffer& history, std::size_t limit) {
    std::vector<RecordedVoice> voices;
    if (history.isEmpty()) return voices;
    bool insideGroup = false;
    // The walk stops at the voice limit, at a group's opening once voices were found, at a page
    // record outside a group once voices were found, or at head(). Example: page, voice A, voice B
    // (newest) yields B, then A, and the page ends the walk with {B, A}.
    for (std::uint32_t record = history.last();; record = history.previousOf(record)) {
        const std::uint16_t kind = history.kindAt(record);
        if (kind == MessageHistoryBuffer::kVoice) {
            const auto voice = history.recordAt(record).readVoice();
            const auto resource = static_cast<std::int32_t>(voice.resource);
            // A resource of -1 is a voice record with nothing to play; it is skipped and does not
            // count toward the limit.
            if (resource != -1) voices.push_back({resource, static_cast<std::int32_t>(voice.audioClass)});
            if (voices.size() >= limit) break;
        } else if (kind == MessageHistoryBuffer::kMessageGroupClose) {
            // Walking backwards meets a group's close before its pages, so page records inside the
            // group do not end the walk.
            insideGroup = true;
        } else if (kind == MessageHistoryBuffer::kMessageGroupOpen) {
            insideGroup = false;
            if (!voices.empty()) break;
        } else if (kind == MessageHistoryBuffer::kPage) {
            if (!voices.empty() && !insideGroup) break;
        }
        if (record == history.head()) break;
    }
    return voices;
}

}  // namespace

void UserCmdReplayLastVoice::execute() {
    const std::vector<RecordedVoice> voices = collectLastVoices(history_, kMaxCollected);
    const std::size_t played = std::min(voices.size(), kMaxPlayed);
    // Channel numbers come from the scenario and wrap rather than overflow.
    const auto channel = [this](std::size_t i) {
        // Example: firstChannel_ 2147483647 and i 1 give -2147483648 through the unsigned sum
        // instead of signed overflow.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(firstChannel_) + static_cast<std::uint32_t>(i));
    };
    for (std::size_t i = 0; i < played; ++i) {
        // A recorded class of -1 falls back to the class set with setAudioClassId.
        const std::int32_t audioClass = voices[i].audioClass != -1 ? voices[i].audioClass : audioClassId_;
        audio_.play(channel(i), audioClass, voices[i].resource, volume_, 0, 0);
    }
    // Only channels that hold a sound after play are started.
    for (std::size_t i = 0; i < played; ++i)
        if (audio_.hasSound(channel(i))) audio_.replay(channel(i), true, true);
    finish(1);
}

}  // namespace tov
