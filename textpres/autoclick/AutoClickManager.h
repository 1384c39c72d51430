#pragma once
// Automatic clicking. While the mode is on, every click wait of the click
// executor becomes a countdown that grows with the text just shown:
// max(new characters, 4) x msPerChar + lines x 100 + 200 ms, checked every
// 33 ms. When it runs out while a watched voice channel still plays, the
// manager waits for the voices and then 200 ms more. Then it ends the click
// wait as a click would. During the countdown the wait marks follow its
// progress; while waiting for voices they run on their own.
//
// Observers hear a change event (changed 1, newValue the mode) through the
// message queue each time the mode changes.
//
// Saved record 'ACMC' (little-endian): tag; u32 count (at most 100); count x
// i32 voice channels; byte hasMarks; when 1, two 'TWMS' records (countdown
// marks, voice marks). The mode, the settings and the wait are not saved:
// loading leaves the mode off.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/ActionListener.h"
#include "platform/core/TimerTask.h"
#include "scenario/exec/ContextHolder.h"
#include "textpres/click/ClickCmdHook.h"
#include "textpres/waitmark/TextWaitMarkProgress.h"
#include "textpres/waitmark/TextWaitMarkSettings.h"

namespace tov {

class AudioManager;
class ClickCmdExecutor;
class LayerManager;
class SecReader;
class TextWaitMarkManager;

class AutoClickManager final : public ClickCmdHook, public lumo::core::TimerTask, public ContextHolder {
public:
    static constexpr std::int32_t kTickMs = 33;
    static constexpr std::int32_t kVoiceTailMs = 200;
    static constexpr std::int32_t kMsPerLine = 100;
    static constexpr std::int32_t kBaseMs = 200;
    static constexpr std::int32_t kMinChars = 4;
    static constexpr std::size_t kMaxVoiceChannels = 100;

    enum State : std::int32_t { kIdle = 0, kCountdown = 1, kVoiceWait = 2, kVoiceTail = 3 };

    // audio and layers may be null (no voices, no text measured); both must
    // outlive the manager.
    AutoClickManager(const SecReader& resources, AudioManager* audio, LayerManager* layers);
    ~AutoClickManager() override;
    AutoClickManager(const AutoClickManager&) = delete;
    AutoClickManager& operator=(const AutoClickManager&) = delete;

    // Leaves the previous executor's hooks and joins the new one's once.
    void setClickCmdExecutor(ClickCmdExecutor* executor);
    void setWaitMarkManager(TextWaitMarkManager* marks) { waitMarks_ = marks; }

    // Characters new since the last measure (at most those still present)
    // and the lines of every text area; either may be null. Measuring with
    // both null primes the count.
    void findTextAreaLayers(std::int32_t* chars, std::int32_t* lines);
    bool isVoicePlaying() const;

    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    void startWait();
    void stopWait();

    // The countdown's length for a measure, in 64 bits so that huge
    // settings cannot wrap.
    static std::int64_t waitLengthMs(std::int64_t chars, std::int64_t lines, std::int64_t msPerChar);
    // 0..TextWaitMarkProgress::kDone during the countdown, else 0.
    std::int32_t progress() const;

    std::int32_t msPerChar() const { return msPerChar_; }
    void setMsPerChar(std::int32_t ms) { msPerChar_ = ms; }
    bool waitsForVoices() const { return waitVoices_; }
    void setWaitsForVoices(bool on) { waitVoices_ = on; }
    const std::vector<std::int32_t>& voiceChannels() const { return voiceChannels_; }
    // Keeps the first kMaxVoiceChannels.
    void setVoiceChannels(std::vector<std::int32_t> channels);
    const TextWaitMarkSettings& countdownMarks() const { return timedMarks_; }
    const TextWaitMarkSettings& voiceMarks() const { return voiceMarks_; }
    void setCountdownMarks(const TextWaitMarkSettings& settings) { timedMarks_ = settings; }
    void setVoiceMarks(const TextWaitMarkSettings& settings) { voiceMarks_ = settings; }

    State state() const { return state_; }
    std::int64_t waitMs() const { return waitMs_; }

    // Not owned; each once.
    void addObserver(lumo::core::ChangeListener* listener);
    void removeObserver(lumo::core::ChangeListener* listener);

    // ---- Click hook ----
    void onWaitStart() override;
    void onWaitEnd() override;

    // ---- Timer ----
    void run() override;

    // ---- Saved state ----
    bool reset() override;
    void save(lumo::io::OutputStream& out) override;
    bool load(lumo::io::InputStream& in) override;

private:
    void startCountdown();
    void startVoiceWait();
    void finish();
    void tellObservers();

    const SecReader& resources_;
    ClickCmdExecutor* clickExecutor_ = nullptr;
    AudioManager* audio_;
    LayerManager* layers_;
    TextWaitMarkManager* waitMarks_ = nullptr;
    std::shared_ptr<TextWaitMarkProgress> progress_;
    bool enabled_ = false;
    std::int32_t msPerChar_ = 100;
    bool waitVoices_ = true;
    std::vector<std::int32_t> voiceChannels_;
    TextWaitMarkSettings timedMarks_;
    TextWaitMarkSettings voiceMarks_;
    lumo::core::ChangeListenerVector observers_;
    State state_ = kIdle;
    bool waitActive_ = false;
    std::int64_t elapsed_ = 0;
    std::int64_t waitMs_ = 0;
    std::int32_t lastTotalChars_ = 0;
};

}  // namespace tov
