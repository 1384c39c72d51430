/*
 * Turns each click wait of the click executor into a timed wait that ends the click wait by
 * itself. onWaitStart measures the text newly shown and starts either a countdown or, if a watched
 * voice is already playing, a voice wait. Timer ticks in run() then move the state from countdown
 * to voice wait to a one-shot tail, and finish() calls the executor's endWait. A shared progress
 * object lets the wait marks follow the countdown and may outlive the manager. The voice channels
 * and both mark settings are saved and loaded.
 */
#include "textpres/autoclick/AutoClickManager.h"

#include <algorithm>
#include <utility>

#include "layers/manager/LayerManager.h"
#include "media/manager/AudioManager.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "textpres/click/ClickCmdExecutor.h"
#include "textpres/textarea/TextAreaLayer.h"
#include "textpres/waitmark/TextWaitMarkManager.h"

namespace tov {

namespace {

// The countdown's progress as the wait marks read it; forgets the manager
// when it goes, since a mark may hold the source a little longer.
class AutoClickProgress final : public TextWaitMarkProgress {
public:
    explicit AutoClickProgress(const AutoClickManager* manager) : manager_(manager) {}
    // Once forgotten, the progress reads 0 instead of touching a destroyed manager.
    std::int32_t getProgress() override { return manager_ ? manager_->progress() : 0; }
    void forget() { manager_ = nullptr; }

private:
    const AutoClickManager* manager_;
};

}  // namespace

AutoClickManager::AutoClickManager(const SecReader& resources, AudioManager* audio, LayerManager* layers)
    : resources_(resources), audio_(audio), layers_(layers),
      progress_(std::make_shared<AutoClickProgress>(this)) {}

AutoClickManager::~AutoClickManager() {
    // The timer is cancelled first so no tick runs on a half-destroyed object. Forgetting then
    // makes any progress still held by the marks read 0.
    lumo::core::TimerTask::cancel(this);
    static_cast<AutoClickProgress&>(*progress_).forget();
    if (clickExecutor_) clickExecutor_->removeClickHook(this);
}

void AutoClickManager::setClickCmdExecutor(ClickCmdExecutor* executor) {
    // Unhooks from the old executor before hooking into the new one; a null executor only
    // detaches.
    if (clickExecutor_) clickExecutor_->removeClickHook(this);
    clickExecutor_ = executor;
    if (clickExecutor_) clickExecutor_->addClickHook(this);
}

void AutoClickManager::findTextAreaLayers(std::int32_t* chars, std::int32_t* lines) {
    std::int64_t total = 0;
    std::int64_t present = 0;
    // Lines start at 1, and each text area adds its position count minus one. For example, areas
    // with 3 and 1 positions give 1 + 2 + 0 = 3.
    std::int64_t lineCount = 1;
    if (layers_) {
        for (const std::int32_t id : layers_->findLayerIdsByTypeName(textarealayer::TextAreaLayer::kTypeName)) {
            const auto managed = layers_->findLayer(id);
            // Layers are found by type name, but only those that really cast to TextAreaLayer are
            // counted.
            const auto* area = dynamic_cast<const textarealayer::TextAreaLayer*>(managed.get());
            if (!area) continue;
            total += area->appendedCount();
            present += static_cast<std::int64_t>(area->items().size());
            const std::int32_t positions = area->layout().getPositionCount();
            if (positions != 0) lineCount += positions - 1;
        }
    }
    const auto clamp32 = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    // New characters are the growth since the last measure, capped by what is still present. For
    // example, last 40, total 55 and present 10 give min(15, 10) = 10. If the total fell, text was
    // cleared and the count is 0.
    const std::int64_t fresh = total < lastTotalChars_ ? 0 : std::min(total - lastTotalChars_, present);
    // Stored even when both outputs are null, so every call moves the baseline.
    lastTotalChars_ = clamp32(total);
    if (chars) *chars = clamp32(fresh);
    if (lines) *lines = clamp32(lineCount);
}

bool AutoClickManager::isVoicePlaying() const {
    // Voices are ignored when waiting for them is off, when there is no audio manager, or when no
    // channels are listed.
    if (!waitVoices_ || !audio_) return false;
    for (const std::int32_t channel : voiceChannels_) {
        const auto sound = audio_->getSound(channel);
        if (sound && sound->isPlaying()) return true;
    }
    return false;
}

std::int64_t AutoClickManager::waitLengthMs(std::int64_t chars, std::int64_t lines, std::int64_t msPerChar) {
    // For example, 2 characters, 3 lines and 100 ms per character give max(2, 4) x 100 + 3 x 100 +
    // 200 = 900 ms.
    return std::max<std::int64_t>(chars, kMinChars) * msPerChar + lines * kMsPerLine + kBaseMs;
}

std::int32_t AutoClickManager::progress() const {
    // Progress is scaled as elapsed x kDone / waitMs. For example, 450 ms into a 900 ms wait gives
    // kDone / 2.
    if (state_ != kCountdown || waitMs_ <= 0) return 0;
    // The last tick may pass the end; the marks never see more than done.
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(elapsed_ * TextWaitMarkProgress::kDone / waitMs_, TextWaitMarkProgress::kDone));
}

void AutoClickManager::setVoiceChannels(std::vector<std::int32_t> channels) {
    if (channels.size() > kMaxVoiceChannels) channels.resize(kMaxVoiceChannels);
    voiceChannels_ = std::move(channels);
}

void AutoClickManager::setEnabled(bool on) {
    // Setting the mode it already has does nothing, so observers hear only real changes.
    if (on == enabled_) return;
    enabled_ = on;
    // Only inside a click wait: turning the mode on starts a wait at once, and turning it off
    // stops one.
    if (waitActive_) {
        if (on) {
            startWait();
        } else {
            stopWait();
            // Back to the click executor's own mark.
            if (clickExecutor_ && waitMarks_ && clickExecutor_->waitState() == ClickCmdExecutor::kClickWait)
                waitMarks_->showMarks(clickExecutor_->waitMarkSettings(), nullptr);
        }
    }
    tellObservers();
}

void AutoClickManager::startWait() {
    // Runs only when enabled and idle, so a second start during a wait keeps the running one.
    if (!enabled_ || state_ != kIdle) return;
    std::int32_t chars = 0;
    std::int32_t lines = 0;
    // Measuring here consumes the new-character count for this wait.
    findTextAreaLayers(&chars, &lines);
    elapsed_ = 0;
    waitMs_ = waitLengthMs(chars, lines, msPerChar_);
    // A voice already playing skips the countdown and goes straight to the voice wait.
    if (isVoicePlaying()) startVoiceWait();
    else startCountdown();
}

void AutoClickManager::startCountdown() {
    state_ = kCountdown;
    // Marks are shown only if the countdown settings have frames, and they are given progress_ so
    // they follow it.
    if (waitMarks_ && !timedMarks_.frames.empty()) waitMarks_->showMarks(timedMarks_, progress_);
    lumo::core::TimerTask::scheduleWithFixedDelay(this, kTickMs, kTickMs);
}

void AutoClickManager::startVoiceWait() {
    // Leaves a voice wait or tail alone. From a countdown it keeps the same fixed-delay tick.
    if (state_ != kIdle && state_ != kCountdown) return;
    if (waitMarks_ && !voiceMarks_.frames.empty()) waitMarks_->showMarks(voiceMarks_, nullptr);
    lumo::core::TimerTask::scheduleWithFixedDelay(this, kTickMs, kTickMs);
    state_ = kVoiceWait;
}

void AutoClickManager::stopWait() {
    if (state_ == kIdle) return;
    lumo::core::TimerTask::cancel(this);
    state_ = kIdle;
}

void AutoClickManager::run() {
    // elapsed_ grows by one tick per call. For example, a 900 ms wait ends on tick 28, since 27 x
    // 33 = 891 and 28 x 33 = 924.
    elapsed_ += kTickMs;
    switch (state_) {
    case kCountdown:
        if (elapsed_ >= waitMs_) {
            if (isVoicePlaying()) startVoiceWait();
            else finish();
        }
        break;
    case kVoiceWait:
        if (!isVoicePlaying()) {
            state_ = kVoiceTail;
            // A single delayed run; the tail case then finishes on that call.
            lumo::core::TimerTask::schedule(this, kVoiceTailMs);
        }
        break;
    case kVoiceTail:
        finish();
        break;
    case kIdle:
        break;
    }
}

void AutoClickManager::finish() {
    // The state is idle before the executor is told to end its wait.
    stopWait();
    if (clickExecutor_) clickExecutor_->endWait(true);
}

void AutoClickManager::onWaitStart() {
    startWait();
    // waitActive_ lets setEnabled start or stop a wait in the middle of a click wait.
    waitActive_ = true;
}

void AutoClickManager::onWaitEnd() {
    stopWait();
    waitActive_ = false;
}

void AutoClickManager::addObserver(lumo::core::ChangeListener* listener) {
    // Adding a listener that is already registered is ignored.
    if (std::find(observers_.begin(), observers_.end(), listener) == observers_.end()) observers_.push_back(listener);
}

void AutoClickManager::removeObserver(lumo::core::ChangeListener* listener) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), listener), observers_.end());
}

void AutoClickManager::tellObservers() {
    lumo::core::ChangeEvent event;
    event.source = this;
    event.changed = 1;
    event.newValue = enabled_ ? 1 : 0;
    observers_.fireStateChanged(event);
}

// Stops the wait and turns the mode off, which notifies observers if it was on. Channels and both
// mark settings are cleared; msPerChar and the voice setting stay.
bool AutoClickManager::reset() {
    stopWait();
    setEnabled(false);
    voiceChannels_.clear();
    timedMarks_ = TextWaitMarkSettings();
    voiceMarks_ = TextWaitMarkSettings();
    return true;
}

void AutoClickManager::save(lumo::io::OutputStream& out) {
    writeRecordTag(out, "ACMC");
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(voiceChannels_.size()));
    for (const std::int32_t channel : voiceChannels_) lumo::io::writeInt32(out, channel);
    // Mark settings are written only when a wait mark manager is set, and the flag byte records
    // which.
    out.write(waitMarks_ ? 1 : 0);
    if (waitMarks_) {
        TextWaitMarkSettings::write(out, timedMarks_, resources_);
        TextWaitMarkSettings::write(out, voiceMarks_, resources_);
    }
}

bool AutoClickManager::load(lumo::io::InputStream& in) {
    if (!readRecordTag(in, "ACMC")) return false;
    const std::uint32_t count = lumo::io::readUInt32(in);
    // A count over the limit is rejected before any memory is reserved.
    if (count > kMaxVoiceChannels) return false;
    std::vector<std::int32_t> channels;
    channels.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) channels.push_back(lumo::io::readInt32(in));
    const bool hasMarks = lumo::io::readByte(in) != 0;
    // Marks saved with a wait mark manager can't be loaded without one.
    if (hasMarks && !waitMarks_) return false;
    TextWaitMarkSettings timed;
    TextWaitMarkSettings voice;
    if (hasMarks) {
        timed = TextWaitMarkSettings::read(in, resources_);
        voice = TextWaitMarkSettings::read(in, resources_);
    }
    // Members change only after the whole record has been read, so a rejected record leaves them
    // as they were. The mode is not touched.
    voiceChannels_ = std::move(channels);
    timedMarks_ = std::move(timed);
    voiceMarks_ = std::move(voice);
    return true;
}

}  // namespace tov
