// Automatic clicking over a click executor whose waits are begun by hand: the
// countdown measured from the text areas, the voices it waits for, the mode
// switched during a wait, the saved record and the scenario's commands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "layers/manager/LayerManager.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "platform/io/StreamReadWrite.h"
#include "tests/media/AudioManagerFixture.h"
#include "tests/support/CodeStream.h"
#include "tests/support/DecoderDrain.h"
#include "tests/support/ExecutorScenario.h"
#include "tests/textpres/textarea/TextAreaRevealFixture.h"
#include "textpres/autoclick/AutoClickCmdExecutor.h"
#include "textpres/autoclick/AutoClickManager.h"
#include "textpres/autoclick/SettingItemsAutoClick.h"
#include "textpres/autoclick/UserCmdAutoClick.h"
#include "textpres/click/ClickCmdExecutor.h"
#include "textpres/textarea/TextAreaLayerSelector.h"
#include "textpres/waitmark/TextWaitMarkManager.h"

namespace velmarin::test {
namespace {

using tov::AutoClickManager;
using tov::ClickCmdExecutor;
using Bytes = std::vector<std::uint8_t>;

// Text areas and wait marks, no audio.
class AutoClickTextTest : public TextAreaRevealTest {
protected:
    // The fixture's layer is registered as the text-area layer, the click executor and wait-mark
    // manager are wired in, and a first measure is taken with no outputs, so later measures count
    // only text added by each test.
    AutoClickTextTest() {
        layers_.addLayer(tov::LayerManager::kTextAreaId, true, layer_);
        selector_.reset();
        auto_.setClickCmdExecutor(&click_);
        auto_.setWaitMarkManager(&waitMarks_);
        auto_.findTextAreaLayers(nullptr, nullptr);
    }
    // Empties the layer manager before the fixture's members and base are torn down.
    ~AutoClickTextTest() override { layers_.clear(); }

    // Ms from the start of a click wait until the manager ended it (-1: not
    // within limitMs).
    std::int64_t msUntilClick(std::int64_t limitMs = 5000) {
        // Checks the state before each 1 ms step, so the returned value is the number of
        // milliseconds that passed before the executor went idle.
        EXPECT_TRUE(click_.beginWait(false));
        for (std::int64_t ms = 0; ms <= limitMs; ++ms) {
            if (click_.waitState() == ClickCmdExecutor::kIdle) return ms;
            advanceMs(1);
        }
        return -1;
    }

    // Declaration order matters: each member below is built from the ones above it (selector from
    // layers, wait marks from the selector, the click executor from the wait marks).
    tov::LayerManager layers_;
    tov::TextAreaLayerSelector selector_{layers_};
    tov::TextWaitMarkManager waitMarks_{reader_, layers_, selector_};
    ClickCmdExecutor click_{reader_, nullptr, nullptr, &waitMarks_};
    AutoClickManager auto_{reader_, nullptr, &layers_};
};

// The first 33 ms tick at or after a length.
std::int64_t firstTickAtOrAfter(std::int64_t ms) {
    // Rounds up to a whole tick: with 33 ms ticks, 1400 gives (1400 + 32) / 33 = 43 ticks, so
    // 1419.
    return (ms + AutoClickManager::kTickMs - 1) / AutoClickManager::kTickMs * AutoClickManager::kTickMs;
}

TEST_F(AutoClickTextTest, TheCountdownGrowsWithTheNewCharactersAndLines) {
    auto_.setEnabled(true);
    layer_->appendText(u"ABCDE");
    layer_->appendLineBreak();
    layer_->appendText(u"FGHIJ");
    layer_->updateLayout();
    std::int32_t chars = -1;
    std::int32_t lines = -1;
    // The measure reports the characters and lines that are new since the last one: 10 characters
    // over 2 lines here.
    auto_.findTextAreaLayers(&chars, &lines);
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(chars, 10);
    // The measure moved on: nothing is new any more.
    std::int32_t again = -1;
    auto_.findTextAreaLayers(&again, nullptr);
    EXPECT_EQ(again, 0);
}

TEST_F(AutoClickTextTest, TenCharactersOnTwoLinesClickAtTheFirstTickFrom1400Ms) {
    auto_.setEnabled(true);
    layer_->appendText(u"ABCDE");
    layer_->appendLineBreak();
    layer_->appendText(u"FGHIJ");
    layer_->updateLayout();
    // 10 x 100 + 2 x 100 + 200.
    EXPECT_EQ(msUntilClick(), firstTickAtOrAfter(1400));
    // After clicking, the manager goes back to idle and waits for the next wait.
    EXPECT_EQ(auto_.state(), AutoClickManager::kIdle);
}

TEST_F(AutoClickTextTest, FewCharactersCountAsFour) {
    auto_.setEnabled(true);
    // Two characters are fewer than the minimum of four, so the length is the same as for four.
    layer_->appendText(u"AB");
    layer_->updateLayout();
    // 4 x 100 + 1 x 100 + 200.
    EXPECT_EQ(msUntilClick(), firstTickAtOrAfter(700));
}

TEST_F(AutoClickTextTest, OffTheWaitIsLeftToThePlayer) {
    layer_->appendText(u"AB");
    // The mode was never turned on, so the wait is still open after 3000 ms and nothing is
    // scheduled.
    EXPECT_EQ(msUntilClick(3000), -1);
    EXPECT_EQ(click_.waitState(), ClickCmdExecutor::kClickWait);
    EXPECT_FALSE(auto_.isScheduled());
}

TEST_F(AutoClickTextTest, TurnedOnDuringAWaitCountsDownAtOnceAndOffShowsTheClickMarkAgain) {
    tov::TextWaitMarkSettings countdown;
    countdown.frames.push_back({kDot, 500});
    countdown.followProgress = true;
    auto_.setCountdownMarks(countdown);
    CodeStream frames;
    // A small scenario whose one command sets the wait-mark frames; running and draining it leaves
    // the click executor with a mark to show.
    frames.command(ClickCmdExecutor::kSetFrames).intOperand(1, kDot).end().unit(26);
    ExecutorWorld world(frames.bytes);
    world.run({&click_});
    drainDecoder(*world.decoder, *world.timer);
    ASSERT_TRUE(click_.beginWait(false));
    EXPECT_TRUE(waitMarks_.isShown());
    EXPECT_EQ(auto_.state(), AutoClickManager::kIdle);
    // Turning the mode on while a wait is already open starts the countdown at once, with no text
    // measured: 4 x 100 + 100 + 200 = 700 ms.
    auto_.setEnabled(true);
    EXPECT_EQ(auto_.state(), AutoClickManager::kCountdown);
    EXPECT_TRUE(auto_.isScheduled());
    EXPECT_EQ(auto_.waitMs(), 700);
    EXPECT_TRUE(waitMarks_.isShown());
    for (int ms = 0; ms < 330; ++ms) advanceMs(1);
    // After 330 ms the progress is 330 * 10000 / 700 = 4714 in integer arithmetic.
    EXPECT_EQ(auto_.progress(), 330 * 10000 / 700);
    // Turning the mode off mid-countdown stops the schedule and clears the progress, keeps the
    // click mark shown, and leaves the wait to the player, as the 2000 ms below confirm.
    auto_.setEnabled(false);
    EXPECT_EQ(auto_.state(), AutoClickManager::kIdle);
    EXPECT_FALSE(auto_.isScheduled());
    EXPECT_EQ(auto_.progress(), 0);
    EXPECT_TRUE(waitMarks_.isShown());
    for (int ms = 0; ms < 2000; ++ms) advanceMs(1);
    EXPECT_EQ(click_.waitState(), ClickCmdExecutor::kClickWait);
}

TEST_F(AutoClickTextTest, ModeChangesAreToldOnceEachAndResetTurnsTheModeOff) {
    struct Observer : lumo::core::ChangeListener {
        void stateChanged(const lumo::core::ChangeEvent& e) override { values.push_back(e.newValue); }
        std::vector<std::int32_t> values;
    } observer;
    // Added twice, yet each change reaches the observer once.
    auto_.addObserver(&observer);
    auto_.addObserver(&observer);
    auto_.setEnabled(true);
    auto_.setEnabled(true);
    auto_.setVoiceChannels({1, 2});
    EXPECT_TRUE(auto_.reset());
    pump();
    // The repeated setEnabled(true) gives a single 1 and reset() gives the 0; reset also empties
    // the voice channels.
    EXPECT_EQ(observer.values, (std::vector<std::int32_t>{1, 0}));
    EXPECT_FALSE(auto_.isEnabled());
    EXPECT_TRUE(auto_.voiceChannels().empty());
    auto_.removeObserver(&observer);
}

TEST(AutoClickLength, IsComputedIn64BitsAndTheProgressIsCapped) {
    EXPECT_EQ(AutoClickManager::waitLengthMs(10, 2, 100), 1400);
    // No characters still count as four: 4 x 100 + 1 x 100 + 200 = 700.
    EXPECT_EQ(AutoClickManager::waitLengthMs(0, 1, 100), 700);
    // Two billion characters at the longest setting pass 32 bits.
    EXPECT_EQ(AutoClickManager::waitLengthMs(2000000000, 1, 400), 800000000300LL);
}

TEST_F(AutoClickTextTest, TheProgressNeverPassesDone) {
    auto_.setEnabled(true);
    auto_.setMsPerChar(0);
    // 0 x 4 + 100 + 200 = 300 ms; the tenth tick is at 330 ms, past the end,
    // and the executor must not see more than done meanwhile.
    layer_->appendText(u"A");
    layer_->updateLayout();
    ASSERT_TRUE(click_.beginWait(false));
    std::int32_t most = 0;
    // Records the largest progress seen on each millisecond until the countdown ends.
    while (auto_.state() == AutoClickManager::kCountdown) {
        most = std::max(most, auto_.progress());
        advanceMs(1);
    }
    EXPECT_LE(most, tov::TextWaitMarkProgress::kDone);
    EXPECT_EQ(click_.waitState(), ClickCmdExecutor::kIdle);
}

// ---- Saved record ----

Bytes saved(AutoClickManager& manager) {
    lumo::io::ByteArrayOutputStream out;
    // The record is written to memory so tests can copy it and damage single bytes.
    manager.save(out);
    return Bytes(out.data(), out.data() + out.size());
}

TEST_F(AutoClickTextTest, TheRecordKeepsChannelsAndMarksAndLoadingLeavesTheModeOff) {
    tov::TextWaitMarkSettings voice;
    voice.frames.push_back({kDot, 250});
    auto_.setVoiceMarks(voice);
    auto_.setVoiceChannels({7, 9});
    auto_.setEnabled(true);
    const Bytes record = saved(auto_);

    // The second manager needs a wait-mark manager because the record carries marks; without one
    // the load is refused, as the last case of the next test shows.
    AutoClickManager other(reader_, nullptr, &layers_);
    other.setWaitMarkManager(&waitMarks_);
    other.setEnabled(true);
    // It was on before the load, so the mode staying off after loading comes from the load, not
    // from a fresh manager.
    EXPECT_TRUE(other.reset());
    lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
    EXPECT_TRUE(other.load(in));
    EXPECT_FALSE(other.isEnabled());
    EXPECT_EQ(other.voiceChannels(), (std::vector<std::int32_t>{7, 9}));
    EXPECT_EQ(other.voiceMarks(), voice);
    // Only voice marks were set before saving, so the countdown marks come back as defaults.
    EXPECT_EQ(other.countdownMarks(), tov::TextWaitMarkSettings());
}

TEST_F(AutoClickTextTest, DamagedRecordsAreRefused) {
    auto_.setVoiceChannels({3});
    const Bytes good = saved(auto_);
    Bytes count101 = good;
    // Byte 4 is where the count 101 label places the channel count; a count of 101 and a foreign
    // first byte make load() return false, while records cut short throw IOFormatException
    // instead.
    count101[4] = 101;
    Bytes foreign = good;
    foreign[0] = 'X';
    struct Case {
        const char* label;
        Bytes bytes;
        bool throws;
    };
    const Case cases[] = {
        {"count 101", count101, false},
        {"foreign tag", foreign, false},
        {"short channel", Bytes(good.begin(), good.begin() + 10), true},
        {"no hasMarks byte", Bytes(good.begin(), good.begin() + 12), true},
    };
    for (const Case& c : cases) {
        lumo::io::MemoryInputStream in(c.bytes.data(), c.bytes.data() + c.bytes.size());
        if (c.throws) EXPECT_THROW(auto_.load(in), lumo::io::IOFormatException) << c.label;
        else EXPECT_FALSE(auto_.load(in)) << c.label;
    }
    // Marks in the record but no wait-mark manager to take them.
    AutoClickManager bare(reader_, nullptr, &layers_);
    lumo::io::MemoryInputStream in(good.data(), good.data() + good.size());
    // The unchanged record is refused here only because this manager has no wait-mark manager to
    // receive its marks.
    EXPECT_FALSE(bare.load(in));
}

// ---- Voices ----

class AutoClickVoiceTest : public testing::Test, public audiotest::AudioWorld {
protected:
    // Channel 5 is the one watched for voices, and a voice is started on it before each test, so
    // isVoicePlaying() is true at the start.
    AutoClickVoiceTest() {
        manager_.setClickCmdExecutor(&click_);
        manager_.setVoiceChannels({5});
        manager_.setEnabled(true);
        manager->play(5, 1, audiotest::kVoice, 10000, 0, 0);
        manager->replay(5, true, false);
    }
    void stepMs(std::int64_t ms) {
        for (std::int64_t i = 0; i < ms; ++i) advanceMs(1);
    }
    // Marks the fake player's voice on channel 5 as no longer playing.
    void stopVoice() { player->voices.at(handleOf(5)).playing = false; }

    ClickCmdExecutor click_{*reader, nullptr, nullptr, nullptr};
    AutoClickManager manager_{*reader, manager.get(), nullptr};
};

TEST_F(AutoClickVoiceTest, APlayingVoiceDelaysTheClickTo200MsAfterItStops) {
    ASSERT_TRUE(manager_.isVoicePlaying());
    ASSERT_TRUE(click_.beginWait(false));
    // No text: 4 x 100 + 100 + 200.
    EXPECT_EQ(manager_.waitMs(), 700);
    // The 700 ms countdown has long run out, yet the click waits while the voice plays.
    stepMs(3000);
    EXPECT_EQ(click_.waitState(), ClickCmdExecutor::kClickWait);
    EXPECT_EQ(manager_.state(), AutoClickManager::kVoiceWait);
    stopVoice();
    std::int64_t ms = 0;
    while (click_.waitState() != ClickCmdExecutor::kIdle && ms < 1000) {
        advanceMs(1);
        ++ms;
    }
    EXPECT_GE(ms, 200);
    // The click comes 200 ms after the voice stops, plus up to one tick for the next tick to
    // arrive.
    EXPECT_LE(ms, 200 + AutoClickManager::kTickMs);
}

TEST_F(AutoClickVoiceTest, WithVoicesSwitchedOffTheyAreIgnored) {
    manager_.setWaitsForVoices(false);
    EXPECT_FALSE(manager_.isVoicePlaying());
    ASSERT_TRUE(click_.beginWait(false));
    // The first tick at or after 700 ms is 726, so after 725 ms the wait is still open and the
    // next millisecond ends it.
    stepMs(firstTickAtOrAfter(700) - 1);
    EXPECT_EQ(click_.waitState(), ClickCmdExecutor::kClickWait);
    advanceMs(1);
    EXPECT_EQ(click_.waitState(), ClickCmdExecutor::kIdle);
}

// ---- Commands ----

TEST(AutoClickCmd, ListedChannelsWinAndOffTurnsTheModeOff) {
    auto reader = audiotest::soundScenario();
    AutoClickManager manager(*reader, nullptr, nullptr);
    tov::AutoClickCmdExecutor executor(manager);
    manager.setEnabled(true);
    CodeStream code;
    // Only the two operands tagged 2 end up as the channels {3, 4}; the operand tagged 0 with
    // value 9 is not added. The following command turns the mode off.
    code.command(0x68).intOperand(2, 3).intOperand(2, 4).intOperand(0, 9).end();
    code.command(0x69).end().unit(26);
    ExecutorWorld world(code.bytes);
    world.run({&executor});
    drainDecoder(*world.decoder, *world.timer);
    EXPECT_EQ(manager.voiceChannels(), (std::vector<std::int32_t>{3, 4}));
    EXPECT_FALSE(manager.isEnabled());
}

// ---- Player commands and settings ----

TEST_F(AutoClickTextTest, PlayerCommandsSwitchTheModeAndAreDisabledWhileTheyWouldChangeNothing) {
    using tov::UserCmdAutoClick;
    UserCmdAutoClick on(auto_, UserCmdAutoClick::kOn);
    UserCmdAutoClick off(auto_, UserCmdAutoClick::kOff);
    UserCmdAutoClick offExclusive(auto_, UserCmdAutoClick::kOffExclusive);
    UserCmdAutoClick toggle(auto_, UserCmdAutoClick::kToggle);
    EXPECT_EQ(on.getName(), u"AutoClickOn");
    EXPECT_EQ(off.getName(), u"AutoClickOff");
    EXPECT_EQ(offExclusive.getName(), u"AutoClickOffExclusive");
    EXPECT_EQ(toggle.getName(), u"AutoClickToggle");
    EXPECT_EQ(offExclusive.getPriority(), 1);
    EXPECT_TRUE(offExclusive.isExclusive());
    EXPECT_FALSE(off.isExclusive() || on.isExclusive() || toggle.isExclusive());

    // {on, off, offExclusive, toggle} enabled, per mode.
    const auto enabledNow = [&] {
        return std::vector<bool>{on.isEnabled(), off.isEnabled(), offExclusive.isEnabled(), toggle.isEnabled()};
    };
    const std::vector<bool> whenOff{true, false, false, true};
    const std::vector<bool> whenOn{false, true, true, true};
    EXPECT_EQ(enabledNow(), whenOff);
    // Off while the mode is already off changes nothing, so start() refuses.
    EXPECT_FALSE(off.start({}));
    EXPECT_TRUE(on.start({}));
    EXPECT_TRUE(auto_.isEnabled());
    // The enabled states are checked after pump(), once the mode change has reached the commands.
    pump();
    EXPECT_EQ(enabledNow(), whenOn);
    EXPECT_TRUE(offExclusive.start({}));
    EXPECT_FALSE(auto_.isEnabled());
    pump();
    EXPECT_EQ(enabledNow(), whenOff);
    EXPECT_TRUE(toggle.start({}));
    pump();
    EXPECT_TRUE(auto_.isEnabled());
    EXPECT_EQ(enabledNow(), whenOn);
    // The scenario turning the mode off reaches the commands too.
    EXPECT_TRUE(off.start({}));
    pump();
    EXPECT_EQ(enabledNow(), whenOff);
    EXPECT_FALSE(on.isRunning() || off.isRunning() || toggle.isRunning());

    // A command made while the mode is on starts disabled accordingly.
    auto_.setEnabled(true);
    UserCmdAutoClick lateOn(auto_, UserCmdAutoClick::kOn);
    EXPECT_FALSE(lateOn.isEnabled());
}

TEST_F(AutoClickTextTest, TheSettingsReachTheManagerAndTheWaitIsClamped) {
    // The second argument is the longest wait per character the setting allows; values outside 0
    // to that limit are clamped, and the manager receives the clamped value.
    tov::SettingItemAutoClickWaitPerChar wait(auto_, 400);
    tov::SettingItemAutoClickVoiceEnabled voices(auto_);
    EXPECT_EQ(wait.getId(), std::u16string_view(u"AutoClickWait"));
    EXPECT_EQ(wait.getKind(), tov::SettingItem::kKindLinear);
    // Reads 100 before any change is made.
    EXPECT_EQ(wait.getValue(), 100);
    EXPECT_EQ(std::u16string(wait.getMinCaption()), u"Short");
    EXPECT_EQ(std::u16string(wait.getMaxCaption()), u"Long");
    const std::pair<std::int32_t, std::int32_t> cases[] = {{-5, 0}, {0, 0}, {250, 250}, {400, 400}, {401, 400}};
    for (const auto& [given, kept] : cases) {
        wait.setValue(given);
        EXPECT_EQ(auto_.msPerChar(), kept) << given;
        EXPECT_EQ(wait.getValue(), kept) << given;
    }
    // A shorter scenario limit reads a larger current value as the limit.
    auto_.setMsPerChar(300);
    // With 300 kept in the manager and a limit of 200, the new setting reads 200.
    EXPECT_EQ(tov::SettingItemAutoClickWaitPerChar(auto_, 200).getValue(), 200);

    // Waiting for voices is on by default, so the setting reads 1; setting it to 0 turns that off
    // in the manager.
    EXPECT_EQ(voices.getValue(), 1);
    voices.setValue(0);
    EXPECT_FALSE(auto_.waitsForVoices());
}

TEST(AutoClickCmd, WaitMarkSettingsGoToTheirTargetFromFreshDefaults) {
    auto reader = audiotest::soundScenario();
    AutoClickManager manager(*reader, nullptr, nullptr);
    tov::AutoClickCmdExecutor executor(manager);
    tov::TextWaitMarkSettings old;
    old.x = 99;
    old.frames.push_back({1, 1});
    // Both sets of marks start out non-default (x 99, one frame), so equal results below prove
    // each command stores fresh defaults plus only what it gives.
    manager.setCountdownMarks(old);
    manager.setVoiceMarks(old);

    CodeStream code;
    // Voice marks: form 0 at (5, 6), a row choice out of range kept at its
    // default, two frames of which the second is 100 ms long.
    code.command(0x6A)
        .intOperand(48, 1)
        .intOperand(0, 0)
        .intOperand(1, 5)
        .intOperand(2, 6)
        .intOperand(3, 9)
        .intOperand(17, 2)
        .intOperand(16, 100)
        .intOperand(17, 3)
        .intOperand(32, 1)
        .intOperand(34, 7)
        .intOperand(49, 1)
        .end();
    // Countdown marks (no target): placement without a valid form is ignored.
    code.command(0x6A).intOperand(0, 2).intOperand(1, 40).intOperand(17, 4).end();
    // Another target stores nothing.
    code.command(0x6A).intOperand(48, 2).intOperand(17, 5).end();
    code.unit(26);
    ExecutorWorld world(code.bytes);
    world.run({&executor});
    drainDecoder(*world.decoder, *world.timer);

    tov::TextWaitMarkSettings voice;
    voice.fixedPosition = true;
    voice.x = 5;
    voice.y = 6;
    voice.frames = {{2, 500}, {3, 100}};
    voice.allTextAreas = true;
    voice.layerIds = {7};
    voice.followProgress = true;
    EXPECT_EQ(manager.voiceMarks(), voice);
    tov::TextWaitMarkSettings countdown;
    countdown.frames = {{4, 500}};
    // Form 2 is not valid, so the x of 40 is dropped and only frame 4 stays, with the default 500
    // ms; the command for another target left both settings unchanged.
    EXPECT_EQ(manager.countdownMarks(), countdown);
}

}  // namespace
}  // namespace velmarin::test
