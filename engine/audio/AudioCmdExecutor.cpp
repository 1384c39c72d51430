/*
 * Carries out the scenario's sound commands by dispatching each code through kCommands to a
 * handler. Each handler reads its operands with readOperands, whose lambda returns false for a key
 * it does not take, and then calls AudioManager. Only wait can leave a command pending. startWait
 * starts a fixed-delay poll, run ends the wait once the channel's sound has stopped, and endWait
 * completes the decoder's command. skip, abort, saveState and loadState act on that pending wait
 * through waiting_, waitChannel_ and skippable_.
 */
#include "engine/audio/AudioCmdExecutor.h"

#include <optional>
#include <utility>
#include <vector>

#include "engine/execspeed/ExecSpeed.h"
#include "media/manager/AudioManager.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/vars/VariableManager.h"

namespace tov {

namespace {

// Channels named one by one or by ranges, in order, at most 512. A range
// opens at its start key and adds its channels when its end key closes it;
// an end key without an open range does nothing.
class ChannelList {
public:
    void add(std::int32_t channel) {
        // Past 512 entries, further channels are dropped.
        if (channels_.size() < AudioCmdExecutor::kMaxListedChannels) channels_.push_back(channel);
    }
    void openRange(std::int32_t first) {
        rangeStart_ = first;
        rangeOpen_ = true;
    }
    void closeRange(std::int32_t last) {
        if (!rangeOpen_) return;
        // The count uses int64, so a last of INT32_MAX still ends the loop. Example: keys 2 = 3
        // and 3 = 5 add 3, 4 and 5. A start above last adds nothing.
        for (std::int64_t channel = rangeStart_;
             channel <= last && channels_.size() < AudioCmdExecutor::kMaxListedChannels; ++channel)
            channels_.push_back(static_cast<std::int32_t>(channel));
        // The range closes even when the cap cut it short.
        rangeOpen_ = false;
    }
    const std::vector<std::int32_t>& channels() const { return channels_; }

private:
    std::vector<std::int32_t> channels_;
    std::int32_t rangeStart_ = 0;
    bool rangeOpen_ = false;
};

// Keys 16 to 23 stand for properties 0 to 7.
constexpr std::uint8_t kFirstPropertyKey = 16;
constexpr std::uint8_t kPropertyKeyCount = 8;

// Example: key 18 is property 2.
bool isPropertyKey(std::uint8_t key) { return key >= kFirstPropertyKey && key < kFirstPropertyKey + kPropertyKeyCount; }

// The settings of a sound to play or prepare.
struct SoundOperands {
    std::int32_t channel = 0;
    std::int32_t audioClass = 0;
    // -1 means no resource was given; play and prepare then do nothing.
    std::int32_t resource = -1;
    bool removeWhenStopped = true;
    std::int32_t volume = AudioManager::kMaxVolume;
    std::int32_t pan = 0;
    std::int32_t pitch = 0;
};

// Keys 0 channel, 1 class, 2 resource, 4 volume, 5 pan, 6 pitch; key 3 only
// where the command starts the sound.
bool readSoundOperand(CodeReader& reader, std::uint8_t key, bool withRemoveFlag, SoundOperands& s) {
    switch (key) {
        case 0: s.channel = reader.readInt(); return true;
        case 1: s.audioClass = reader.readInt(); return true;
        case 2: s.resource = reader.readInt(); return true;
        case 3:
            // prepare does not take key 3, so it is treated like any unknown key.
            if (!withRemoveFlag) return false;
            s.removeWhenStopped = reader.readBool();
            return true;
        case 4: s.volume = reader.readInt(); return true;
        case 5: s.pan = reader.readInt(); return true;
        case 6: s.pitch = reader.readInt(); return true;
        default: return false;
    }
}

}  // namespace

const AudioCmdExecutor::Command AudioCmdExecutor::kCommands[10] = {
    {kPlay, false, &AudioCmdExecutor::playSound},
    {kStopOrDrop, false, &AudioCmdExecutor::stopOrDrop},
    {kPrepare, false, &AudioCmdExecutor::prepare},
    {kDrop, false, &AudioCmdExecutor::drop},
    {kStart, false, &AudioCmdExecutor::startChannels},
    {kStop, false, &AudioCmdExecutor::stopChannels},
    {kWait, false, &AudioCmdExecutor::wait},
    {kSetProperties, false, &AudioCmdExecutor::setProperties},
    {kSetVolume, false, &AudioCmdExecutor::setVolume},
    {kGetState, false, &AudioCmdExecutor::getState},
};

AudioCmdExecutor::AudioCmdExecutor(std::shared_ptr<AudioManager> manager, std::shared_ptr<ExecSpeed> speed)
    : CodeCmdExecutorImpl(kCommands), manager_(std::move(manager)), speed_(std::move(speed)) {}

AudioCmdExecutor::~AudioCmdExecutor() = default;

bool AudioCmdExecutor::playSound(CodeReader& reader, Decoder&) {
    SoundOperands s;
    readOperands(reader, [&](std::uint8_t key) { return readSoundOperand(reader, key, true, s); });
    // Without a resource, nothing is played.
    if (s.resource == -1) return false;
    manager_->play(s.channel, s.audioClass, s.resource, s.volume, s.pan, s.pitch);
    // prepare stops after the play call; here replay also starts the channel from its beginning.
    manager_->replay(s.channel, true, s.removeWhenStopped);
    return false;
}

bool AudioCmdExecutor::stopOrDrop(CodeReader& reader, Decoder&) {
    std::int32_t channel = 0;
    std::int32_t time = 0;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) channel = reader.readInt();
        else if (key == 1) time = reader.readInt();
        else return false;
        return true;
    });
    // A nonzero time goes to stop. 0 removes the sound from the channel at once.
    if (time != 0) {
        manager_->stop(channel, time);
    } else {
        manager_->removeSound(channel);
    }
    return false;
}

bool AudioCmdExecutor::prepare(CodeReader& reader, Decoder&) {
    SoundOperands s;
    readOperands(reader, [&](std::uint8_t key) { return readSoundOperand(reader, key, false, s); });
    if (s.resource != -1) manager_->play(s.channel, s.audioClass, s.resource, s.volume, s.pan, s.pitch);
    return false;
}

// Only the channels that hold a sound are visited, so no range is too wide.
bool AudioCmdExecutor::drop(CodeReader& reader, Decoder&) {
    bool rangeOpen = false;
    std::int32_t rangeStart = 0;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) {
            manager_->removeSound(reader.readInt());
        } else if (key == 1) {
            rangeStart = reader.readInt();
            rangeOpen = true;
        } else if (key == 2) {
            const std::int32_t last = reader.readInt();
            // An end key without a start key drops nothing, and every end key closes the range.
            if (rangeOpen) manager_->removeRange(rangeStart, last);
            rangeOpen = false;
        } else {
            return false;
        }
        return true;
    });
    return false;
}

bool AudioCmdExecutor::startChannels(CodeReader& reader, Decoder&) {
    ChannelList list;
    // By default the sounds stay on their channels after they stop, and they start from the
    // beginning.
    bool removeWhenStopped = false;
    bool fromStart = true;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: list.add(reader.readInt()); return true;
            case 1: removeWhenStopped = reader.readBool(); return true;
            case 2: list.openRange(reader.readInt()); return true;
            case 3: list.closeRange(reader.readInt()); return true;
            case 4: fromStart = reader.readBool(); return true;
            default: return false;
        }
    });
    // Channels are replayed in list order, a channel named twice is replayed twice.
    for (const std::int32_t channel : list.channels()) manager_->replay(channel, fromStart, removeWhenStopped);
    return false;
}

bool AudioCmdExecutor::stopChannels(CodeReader& reader, Decoder&) {
    ChannelList list;
    std::int32_t time = 0;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: list.add(reader.readInt()); return true;
            case 1: time = reader.readInt(); return true;
            case 2: list.openRange(reader.readInt()); return true;
            case 3: list.closeRange(reader.readInt()); return true;
            default: return false;
        }
    });
    for (const std::int32_t channel : list.channels()) manager_->stop(channel, time);
    return false;
}

bool AudioCmdExecutor::wait(CodeReader& reader, Decoder&) {
    std::optional<std::int32_t> channel;
    bool skippable = true;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) channel = reader.readInt();
        else if (key == 1) skippable = reader.readBool();
        else return false;
        return true;
    });
    // Without a channel operand, the command completes at once.
    return channel && startWait(*channel, skippable);
}

bool AudioCmdExecutor::setProperties(CodeReader& reader, Decoder&) {
    std::int32_t channel = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;  // property, value
    // Apply flags match pairs by position. Keys 1 to 3 name properties 0 to 2, as keys 16 to 18
    // do.
    std::vector<bool> apply;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) {
            channel = reader.readInt();
        } else if (key >= 1 && key <= 3) {
            pairs.emplace_back(key - 1, reader.readInt());
        } else if (isPropertyKey(key)) {
            pairs.emplace_back(key - kFirstPropertyKey, reader.readInt());
        } else if (key == 4) {
            apply.push_back(reader.readBool());
        } else {
            return false;
        }
        return true;
    });
    for (std::size_t i = 0; i < pairs.size(); ++i)
        if (i >= apply.size() || apply[i]) manager_->setSoundProperty(channel, pairs[i].first, pairs[i].second);
    return false;
}

bool AudioCmdExecutor::setVolume(CodeReader& reader, Decoder&) {
    std::int32_t channel = 0;
    std::int32_t volume = AudioManager::kMaxVolume;
    std::int32_t time = 0;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) channel = reader.readInt();
        else if (key == 1) volume = reader.readInt();
        else if (key == 2) time = reader.readInt();
        else return false;
        return true;
    });
    // With no sound on the channel, nothing changes.
    if (const auto sound = manager_->getSound(channel)) sound->setVolume(volume, time);
    return false;
}

bool AudioCmdExecutor::getState(CodeReader& reader, Decoder&) {
    std::optional<std::int32_t> channel;
    ystvm::ValueRef exists;
    std::optional<ystvm::ValueRef> properties[kPropertyKeyCount];
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) channel = reader.readInt();
        else if (key == 1) exists = reader.readVariableRef();
        else if (isPropertyKey(key)) properties[key - kFirstPropertyKey] = reader.readVariableRef();
        else return false;
        return true;
    });
    // Without a channel, no variable is written.
    if (!channel) return false;
    setBoolValue(exists, manager_->hasSound(*channel));
    // Only the properties whose keys were given are read.
    for (std::int32_t property = 0; property < kPropertyKeyCount; ++property)
        if (properties[property]) setIntValue(*properties[property], manager_->getSoundProperty(*channel, property));
    return false;
}

// --- waiting ----------------------------------------------------------------

bool AudioCmdExecutor::startWait(std::int32_t channel, bool skippable) {
    // A skippable wait is dropped while fast-forwarding, and an unskippable one still waits.
    if (skippable && speed_ && speed_->getMode() != ExecSpeed::kOff) return false;
    const auto sound = manager_->getSound(channel);
    // An empty or silent channel leaves nothing to wait for, and false completes the command at
    // once.
    if (!sound || !sound->isPlaying()) return false;
    waiting_ = true;
    waitChannel_ = channel;
    skippable_ = skippable;
    // The first poll comes after one kWaitPollMs delay, then one every kWaitPollMs.
    scheduleWithFixedDelay(this, kWaitPollMs, kWaitPollMs);
    return true;
}

void AudioCmdExecutor::endWait() {
    // The guard makes finishCommand run once per wait; an abort after the sound ended does
    // nothing.
    if (!waiting_) return;
    waiting_ = false;
    cancel(this);
    decoder_->finishCommand(true);
}

void AudioCmdExecutor::run() {
    if (!waiting_) return;
    const auto sound = manager_->getSound(waitChannel_);
    // The wait ends when the sound has gone from the channel or stopped playing.
    if (!sound || !sound->isPlaying()) endWait();
}

void AudioCmdExecutor::skip() {
    if (waiting_ && skippable_) endWait();
}

void AudioCmdExecutor::abort() { endWait(); }

void AudioCmdExecutor::saveState(lumo::io::OutputStream& out) {
    // The record is an int32 channel and then one byte, 1 when skippable.
    lumo::io::writeInt32(out, waitChannel_);
    out.write(skippable_ ? 1 : 0);
}

void AudioCmdExecutor::loadState(lumo::io::InputStream& in, std::int32_t, CodeReader* reader, Decoder* decoder,
                                 bool) {
    const std::int32_t channel = lumo::io::readInt32(in);
    const bool skippable = lumo::io::readByte(in) != 0;
    reader_ = reader;
    decoder_ = decoder;
    // The wait starts again only if its sound is still playing and no skippable fast forward
    // applies; otherwise the command completes now.
    if (!startWait(channel, skippable)) decoder->finishCommand(true);
}

}  // namespace tov
