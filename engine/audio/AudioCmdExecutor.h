#pragma once
// The audio commands of the code stream: play, prepare, start, stop and drop
// sounds by channel or by lists and ranges of channels, set their properties
// and volume, read their state into variables, and wait for a channel's sound
// to end. Only the wait keeps its command running: it polls every 50 ms,
// ends at once under fast forward or skipping when it may be skipped, and
// survives saving and loading (its state: the channel as int32, then the
// skippable flag as a byte).

#include <cstdint>
#include <memory>

#include "platform/core/TimerTask.h"
#include "scenario/exec/CodeCmdExecutorImpl.h"

namespace tov {

class AudioManager;
class ExecSpeed;

class AudioCmdExecutor final : public CodeCmdExecutorImpl<AudioCmdExecutor>, public lumo::core::TimerTask {
public:
    static constexpr std::int32_t kPlay = 0x110;
    static constexpr std::int32_t kStopOrDrop = 0x111;
    static constexpr std::int32_t kPrepare = 0x112;
    static constexpr std::int32_t kDrop = 0x113;
    static constexpr std::int32_t kStart = 0x114;
    static constexpr std::int32_t kStop = 0x115;
    static constexpr std::int32_t kWait = 0x116;
    static constexpr std::int32_t kSetProperties = 0x117;
    static constexpr std::int32_t kSetVolume = 0x118;
    static constexpr std::int32_t kGetState = 0x119;

    // Channels a list collects; further ones are ignored.
    static constexpr std::size_t kMaxListedChannels = 512;
    static constexpr std::uint32_t kWaitPollMs = 50;

    AudioCmdExecutor(std::shared_ptr<AudioManager> manager, std::shared_ptr<ExecSpeed> speed);
    ~AudioCmdExecutor() override;

    void skip() override;
    void abort() override;
    void saveState(lumo::io::OutputStream& out) override;
    void loadState(lumo::io::InputStream& in, std::int32_t code, CodeReader* reader, Decoder* decoder,
                   bool paused) override;

    // The wait's poll.
    void run() override;

    bool isWaiting() const { return waiting_; }
    std::int32_t waitChannel() const { return waitChannel_; }
    bool isSkippable() const { return skippable_; }

private:
    bool playSound(CodeReader& reader, Decoder& decoder);
    bool stopOrDrop(CodeReader& reader, Decoder& decoder);
    bool prepare(CodeReader& reader, Decoder& decoder);
    bool drop(CodeReader& reader, Decoder& decoder);
    bool startChannels(CodeReader& reader, Decoder& decoder);
    bool stopChannels(CodeReader& reader, Decoder& decoder);
    bool wait(CodeReader& reader, Decoder& decoder);
    bool setProperties(CodeReader& reader, Decoder& decoder);
    bool setVolume(CodeReader& reader, Decoder& decoder);
    bool getState(CodeReader& reader, Decoder& decoder);

    // True when the command keeps running.
    bool startWait(std::int32_t channel, bool skippable);
    void endWait();

    static const Command kCommands[10];

    std::shared_ptr<AudioManager> manager_;
    std::shared_ptr<ExecSpeed> speed_;
    bool waiting_ = false;
    std::int32_t waitChannel_ = 0;
    bool skippable_ = false;
};

}  // namespace tov
