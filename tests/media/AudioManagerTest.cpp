/*
 * Tests AudioManager against a recording player. It covers class volume chains and switches,
 * parent links, clamping, fade-outs timed on the fake clock, sound properties, range removal,
 * handing over a player, and the save/load record. AudioWorld supplies the manager over the
 * five-resource scenario. player->take() both returns and empties the log, so tests call it to
 * drop setup calls before checking. Record tests build the expected bytes with ByteWriter in the
 * layout save writes, then load them into a Rig. The Rig's own player keeps the calls made by
 * loading apart from the fixture's log.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/media/AudioManagerFixture.h"
#include "tests/support/ByteWriter.h"

namespace audiotest {
namespace {

using tov::AudioManager;
using velmarin::test::ByteWriter;
using Bytes = std::vector<std::uint8_t>;

// Everything comes from AudioWorld; the class only joins it to gtest.
class AudioManagerTest : public testing::Test, protected AudioWorld {};

// A second manager over the same scenario, for records loaded anew.
struct Rig {
    // Gives the second manager a player of its own, so the load tests can read its log alone.
    explicit Rig(const tov::SecReader& reader) : manager(std::make_shared<AudioManager>(reader)) {
        manager->setPlayer(player);
    }
    std::shared_ptr<velmarin::test::RecordingAudioPlayer> player =
        std::make_shared<velmarin::test::RecordingAudioPlayer>();
    std::shared_ptr<AudioManager> manager;
};

// With class 1 under class 0: 8000 * 5000 / 10000 = 4000. A sound at 5000 in class 1 is sent 5000
// * 4000 / 10000 = 2000, and after class 0 goes to 10000 it is sent 2500.
TEST_F(AudioManagerTest, ClassVolumesMultiplyDownTheChainAndScaleTheSound) {
    ASSERT_TRUE(manager->setClassParent(1, 0));
    manager->setClassVolume(0, 8000);
    manager->setClassVolume(1, 5000);
    EXPECT_EQ(manager->classVolume(0), 8000);
    EXPECT_EQ(manager->classVolume(1), 4000);

    // The arguments are channel, class, resource, volume, pan and pitch, as the logged calls show;
    // handle 0 is the player's first.
    manager->play(3, 1, kEffect, 5000, -200, 300);
    EXPECT_EQ(player->take(), (Calls{"play se 0", "volume 0 2000", "pan 0 -200", "pitch 0 300"}));
    EXPECT_FALSE(manager->getSound(3)->isPlaying());  // prepared, not started

    // A class volume change reaches every sound at once.
    manager->setClassVolume(0, 10000);
    EXPECT_EQ(player->take(), (Calls{"volume 0 2500"}));

    // Each level is truncated before the next applies: 3333 * 3333 / 10000.
    manager->setClassVolume(0, 3333);
    // 3333 * 3333 / 10000 = 1110.89, kept as 1110; the sound then gets 1110 * 5000 / 10000 = 555.
    manager->setClassVolume(1, 3333);
    EXPECT_EQ(manager->classVolume(1), 1110);
    EXPECT_EQ(manager->getSound(3)->effectiveVolume(), 1110 * 5000 / 10000);
}

// Class 0 is made quiet and disabled, so a full-volume, audible sound in these classes shows that
// they are not folded into class 0.
TEST_F(AudioManagerTest, ClassesOutsideTheTableIgnoreVolumesAndSwitches) {
    manager->setClassVolume(0, 1000);
    manager->audioClass(0)->enabled = false;
    for (std::int32_t audioClass : {40, 41, -1, INT_MAX}) {
        // Clears the channel so each round prepares anew; take() drops the release this logs.
        manager->removeSound(1);
        player->take();
        manager->play(1, audioClass, kEffect, 7000, 0, 0);
        EXPECT_TRUE(manager->getSound(1)->audible()) << audioClass;
        EXPECT_EQ(player->take(), (Calls{"play se 0", "volume 0 7000", "pan 0 0", "pitch 0 0"})) << audioClass;
        // updateSounds releases the sounds of disabled classes, so a handle that survives it means
        // the class counts as enabled.
        manager->updateSounds();
        EXPECT_NE(handleOf(1), -1) << audioClass;
        EXPECT_EQ(manager->classVolume(audioClass), 10000);
    }
    EXPECT_EQ(manager->audioClass(40), nullptr);
    // No player call follows, since there is no class 40 to change.
    manager->setClassVolume(40, 0);  // ignored
    EXPECT_TRUE(player->take().empty());
}

// Class 1 hangs under class 0, so disabling 0 silences channels 0 to 2 while channel 3 in class 2
// plays on. The one-shot sound on channel 1 leaves the table. The looping and the prepared sound
// stay without handles, and on re-enable they come back on handles 0 and 1.
TEST_F(AudioManagerTest, DisablingAParentReleasesTheSoundsAndEnablingRestartsTheLoopingOnes) {
    ASSERT_TRUE(manager->setClassParent(1, 0));
    manager->play(0, 1, kLoopBgm, 10000, 0, 0);
    manager->replay(0, true, false);  // looping
    manager->play(1, 1, kEffect, 10000, 0, 0);
    manager->replay(1, true, true);  // one-shot: dropped once silenced
    manager->play(2, 1, kVoice, 10000, 0, 0);  // prepared, kept
    manager->play(3, 2, kEffect, 10000, 0, 0);  // another class
    player->take();

    manager->audioClass(0)->enabled = false;
    manager->updateSounds();
    EXPECT_EQ(player->take(), (Calls{"release 0", "release 1", "release 2"}));
    EXPECT_EQ(handleOf(0), -1);
    EXPECT_FALSE(manager->hasSound(1));
    EXPECT_EQ(handleOf(2), -1);
    EXPECT_NE(handleOf(3), -1);
    EXPECT_TRUE(manager->getSound(0)->looping());
    // This property now reads 0.
    EXPECT_EQ(manager->getSoundProperty(0, AudioManager::kHasHandle), 0);

    manager->audioClass(0)->enabled = true;
    manager->updateSounds();
    EXPECT_EQ(player->take(), (Calls{"play loop-bgm 0", "volume 0 10000", "pan 0 0", "pitch 0 0", "start 0 from start",
                                     "play voice 1", "volume 1 10000", "pan 1 0", "pitch 1 0"}));
    EXPECT_TRUE(manager->getSound(0)->isPlaying());
    EXPECT_FALSE(manager->getSound(2)->isPlaying());

    // A sound prepared while its class is silent only asks whether it loops.
    manager->audioClass(1)->enabled = false;
    manager->updateSounds();
    player->take();
    // Only a probe is logged, so loopsForever comes from the probe alone, with no handle made.
    manager->play(4, 1, kLoopRain, 10000, 0, 0);
    EXPECT_EQ(player->take(), (Calls{"probe loop-rain"}));
    EXPECT_TRUE(manager->getSound(4)->loopsForever());
    EXPECT_FALSE(manager->getSound(4)->audible());
}

// The switch reaches only class 5's sound; class 6's is not released. Turning it back on replays
// the looping sound from the start.
TEST_F(AudioManagerTest, TheSoundsOwnSwitchesSilenceTheirClassOnly) {
    manager->play(0, 5, kLoopBgm, 10000, 0, 0);
    manager->replay(0, true, false);
    manager->play(1, 6, kLoopRain, 10000, 0, 0);
    player->take();
    manager->setClassSoundsEnabled(5, false);
    EXPECT_EQ(player->take(), (Calls{"release 0"}));
    manager->setClassSoundsEnabled(5, true);
    EXPECT_EQ(player->take(),
              (Calls{"play loop-bgm 0", "volume 0 10000", "pan 0 0", "pitch 0 0", "start 0 from start"}));
}

// A link that closes a cycle, a class that is its own parent, and a class outside the table (40)
// are refused. A parent outside the table (77) is stored as -1, meaning no parent.
TEST_F(AudioManagerTest, ParentLinksClosingACycleAreRefusedAndEveryWalkEnds) {
    // Accepted, so 2 -> 1 below would close 1 -> 2 -> 1.
    EXPECT_TRUE(manager->setClassParent(1, 2));
    EXPECT_FALSE(manager->setClassParent(2, 1));
    EXPECT_FALSE(manager->setClassParent(3, 3));
    EXPECT_TRUE(manager->setClassParent(3, 1));
    EXPECT_FALSE(manager->setClassParent(2, 3));  // 2 -> 3 -> 1 -> 2
    EXPECT_FALSE(manager->setClassParent(40, 1));
    EXPECT_EQ(manager->audioClass(2)->parent, -1);
    EXPECT_TRUE(manager->setClassParent(1, 77));  // out of range: no parent
    EXPECT_EQ(manager->audioClass(1)->parent, -1);

    // Links written past the check still end every walk.
    const struct {
        std::vector<std::pair<std::int32_t, std::int32_t>> links;  // class, parent
    } cycles[] = {{{{1, 2}, {2, 1}}}, {{{7, 7}}}, {{{0, 1}, {1, 2}, {2, 3}, {3, 0}}}};
    for (const auto& c : cycles) {
        // A fresh manager for each set of links, written straight into the classes so no check
        // refuses them.
        AudioManager fresh(*reader);
        for (const auto& [index, parent] : c.links) {
            fresh.audioClass(index)->parent = parent;
            fresh.audioClass(index)->volume = 9000;
        }
        const std::int32_t first = c.links.front().first;
        EXPECT_TRUE(fresh.isClassEnabled(first));
        EXPECT_GE(fresh.classVolume(first), 0);
        // 9000 * 9000 / 10000 = 8100, so staying under 9000 shows the walk multiplied at least two
        // levels before it stopped.
        EXPECT_LT(fresh.classVolume(first), 9000);
        fresh.audioClass(c.links.back().first)->enabled = false;
        // Disabling the last class listed reaches the first, so the walk goes around the whole
        // cycle.
        EXPECT_FALSE(fresh.isClassEnabled(first));
        fresh.play(0, first, kEffect, 10000, 0, 0);
        fresh.updateSounds();
    }
}

// Every way in keeps a volume within 0..10000: the class setter, play, Sound::setVolume and
// setSoundProperty.
TEST_F(AudioManagerTest, VolumesAreClampedWhereTheyComeIn) {
    const struct {
        std::int32_t given;
        std::int32_t stored;
    } cases[] = {{-1, 0}, {INT_MIN, 0}, {0, 0}, {1, 1}, {9999, 9999}, {10000, 10000}, {10001, 10000}, {INT_MAX, 10000}};
    for (const auto& c : cases) {
        manager->setClassVolume(0, c.given);
        EXPECT_EQ(manager->audioClass(0)->volume, c.stored) << c.given;
        manager->play(0, 1, kEffect, c.given, 0, 0);
        EXPECT_EQ(manager->getVolume(0), c.stored) << c.given;
        manager->getSound(0)->setVolume(c.given, 0);
        EXPECT_EQ(manager->getVolume(0), c.stored) << c.given;
        manager->setSoundProperty(0, AudioManager::kVolume, c.given);
        EXPECT_EQ(manager->getSoundProperty(0, AudioManager::kVolume), c.stored) << c.given;
    }
    // Volumes a setting item wrote directly are clamped as the chain is formed.
    manager->setClassParent(1, 0);
    manager->audioClass(0)->volume = INT_MAX;
    manager->audioClass(1)->volume = INT_MAX;
    // Each level is clamped before it is multiplied, so two INT_MAX levels give 10000 and not an
    // overflow.
    EXPECT_EQ(manager->classVolume(1), 10000);
    manager->audioClass(1)->volume = -50;
    EXPECT_EQ(manager->classVolume(1), 0);
}

// stop with a time fades to 0. When the fade ends, a removeWhenStopped sound is stopped and
// released, while the other is stopped and kept. The clock counts nanoseconds.
TEST_F(AudioManagerTest, AFadeOutFreesARemoveWhenStoppedChannelOnlyAfterItsTime) {
    manager->play(5, 0, kEffect, 10000, 0, 0);
    manager->replay(5, true, true);
    manager->play(6, 0, kLoopBgm, 10000, 0, 0);
    manager->replay(6, true, false);
    player->take();

    manager->stop(5, 500);
    manager->stop(6, 300);
    EXPECT_EQ(player->take(), (Calls{"fade 0 0 500", "fade 1 0 300"}));
    EXPECT_TRUE(manager->getSound(5)->fadingOut());
    EXPECT_FALSE(manager->getSound(6)->looping());
    // The first check comes 20 ms after the nearer deadline.
    EXPECT_EQ(manager->due(), static_cast<std::int64_t>(clock.get()) + 320 * 1000000);

    advanceMs(320);
    EXPECT_EQ(player->take(), (Calls{"stop 1"}));
    EXPECT_TRUE(manager->hasSound(6));  // stopped, kept
    EXPECT_FALSE(manager->getSound(6)->fadingOut());
    EXPECT_TRUE(manager->hasSound(5));
    advanceMs(179);  // 499 ms
    EXPECT_TRUE(manager->hasSound(5));
    EXPECT_TRUE(player->take().empty());
    // Channel 5's deadline is 500 ms, so its check comes at 520, and 519 is still too early.
    advanceMs(20);  // 519 ms: the check is due at 520
    EXPECT_TRUE(manager->hasSound(5));
    advanceMs(1);
    EXPECT_FALSE(manager->hasSound(5));
    EXPECT_EQ(player->take(), (Calls{"stop 0", "release 0"}));
    // With no fade left pending, no timer stays scheduled.
    EXPECT_FALSE(manager->isScheduled());

    // Below 1 ms the sound stops at once.
    manager->stop(6, 0);
    manager->play(7, 0, kEffect, 10000, 0, 0);
    manager->replay(7, false, true);
    player->take();
    // A time below 1 ms stops the sound at once, and removeWhenStopped then releases and drops it.
    manager->stop(7, -5);
    EXPECT_EQ(player->take(), (Calls{"stop 0", "release 0"}));
    EXPECT_FALSE(manager->hasSound(7));
}

TEST_F(AudioManagerTest, DeadlinesDoNotWrapWithThe32BitMillisecondClock) {
    // The deadline, 200 ms later, falls beyond 2^32 ms; the sound must last until the 220 ms
    // check, 20 ms past that deadline.
    clock.set((std::uint64_t{1} << 32) * 1000000u - 100 * 1000000u);  // 100 ms before 2^32 ms
    manager->play(1, 0, kEffect, 10000, 0, 0);
    manager->replay(1, true, true);
    manager->stop(1, 200);
    advanceMs(199);
    EXPECT_TRUE(manager->hasSound(1));
    advanceMs(21);
    EXPECT_FALSE(manager->hasSound(1));
}

// Channel 1 has a handle; channel 2 (kBad) keeps its volume, pan and pitch without one; channel 3
// is empty. Properties 0 to 2 are the stored volume, pan and pitch. Properties 3 and 4 read 1 only
// with a handle. Properties 5 to 7 are -1 without a handle, and 8 and -1 always read 0.
TEST_F(AudioManagerTest, PropertiesOfSoundsWithAndWithoutAHandle) {
    manager->play(1, 0, kEffect, 6000, 25, -40);
    manager->replay(1, true, false);
    manager->setSoundProperty(1, AudioManager::kPosition, 1234);
    manager->play(2, 0, kBad, 6000, 25, -40);
    const struct {
        std::int32_t property;
        std::int32_t withHandle;
        std::int32_t withoutHandle;
    } cases[] = {{0, 6000, 6000}, {1, 25, 25},   {2, -40, -40}, {3, 1, 0},   {4, 1, 0},
                 {5, 1234, -1},   {6, 44100, -1}, {7, 22050, -1}, {8, 0, 0}, {-1, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(manager->getSoundProperty(1, c.property), c.withHandle) << c.property;
        EXPECT_EQ(manager->getSoundProperty(2, c.property), c.withoutHandle) << c.property;
        EXPECT_EQ(manager->getSoundProperty(3, c.property), 0) << c.property;
    }
    player->take();
    // Only channel 1's pan and pitch reach the player. Channel 2 stores its pan without a handle,
    // the read-only property is ignored, and the empty channel 9 takes nothing and reads 0.
    manager->setSoundProperty(1, AudioManager::kPan, -300);
    manager->setSoundProperty(1, AudioManager::kPitch, 1200);
    manager->setSoundProperty(1, AudioManager::kHasHandle, 0);  // read-only: ignored
    manager->setSoundProperty(2, AudioManager::kPan, 77);
    manager->setSoundProperty(2, AudioManager::kPosition, 5);
    manager->setSoundProperty(9, AudioManager::kVolume, 5);
    EXPECT_EQ(player->take(), (Calls{"pan 0 -300", "pitch 0 1200"}));
    EXPECT_EQ(manager->getPan(2), 77);
    EXPECT_EQ(manager->getPitch(1), 1200);
    EXPECT_EQ(manager->getVolume(9), 0);
}

// Eight sounds, two at the int extremes. The inclusive range 3..5 leaves 5. A reversed range (7,
// 6) removes nothing, (INT_MAX, INT_MAX) removes just that channel, and the full range empties the
// table.
TEST_F(AudioManagerTest, RangesVisitOnlyTheChannelsThatHoldSounds) {
    for (std::int32_t channel : {INT_MIN, -3, 0, 3, 4, 5, 6, INT_MAX}) manager->play(channel, 0, kEffect, 1, 0, 0);
    manager->removeRange(3, 5);
    EXPECT_EQ(manager->soundCount(), 5u);
    EXPECT_TRUE(manager->hasSound(6));
    manager->removeRange(7, 6);
    EXPECT_EQ(manager->soundCount(), 5u);
    manager->removeRange(INT_MAX, INT_MAX);
    EXPECT_FALSE(manager->hasSound(INT_MAX));
    manager->removeRange(INT_MIN, INT_MAX);
    EXPECT_EQ(manager->soundCount(), 0u);
    // The player holds no voices once every sound is gone.
    EXPECT_TRUE(player->voices.empty());
}

// Without a player, the fade, the stop and the position are taken without effect on any device.
// The handed-over player then prepares the sound at the stored volume 10 but does not start it.
// Taking the player away again releases the handle.
TEST_F(AudioManagerTest, WithoutAPlayerSoundsHaveNoHandleUntilOneComes) {
    AudioManager silent(*reader);
    silent.play(0, 0, kLoopBgm, 10000, 0, 0);
    silent.replay(0, true, false);
    EXPECT_EQ(silent.getSound(0)->handle(), -1);
    EXPECT_FALSE(silent.getSound(0)->isPlaying());
    EXPECT_TRUE(silent.getSound(0)->looping() == false);
    silent.getSound(0)->setVolume(10, 100);
    silent.stop(0, 100);
    silent.setSoundProperty(0, AudioManager::kPosition, 1);

    // A player handed over later prepares what may be heard.
    silent.setPlayer(player);
    EXPECT_EQ(player->take(), (Calls{"play loop-bgm 0", "volume 0 10", "pan 0 0", "pitch 0 0"}));
    silent.setPlayer(nullptr);
    EXPECT_EQ(player->take(), (Calls{"release 0"}));
}

// reset drops the sounds, releases their voices and cancels the pending fade-out check.
TEST_F(AudioManagerTest, ResetDropsEverySoundAndItsFadeOutCheck) {
    manager->play(0, 0, kLoopBgm, 10000, 0, 0);
    manager->replay(0, true, false);
    manager->play(1, 0, kEffect, 10000, 0, 0);
    manager->stop(0, 1000);
    ASSERT_TRUE(manager->isScheduled());
    EXPECT_TRUE(manager->reset());
    EXPECT_EQ(manager->soundCount(), 0u);
    EXPECT_TRUE(player->voices.empty());
    EXPECT_FALSE(manager->isScheduled());
}

// --- the saved record -------------------------------------------------------

Bytes saved(AudioManager& m) {
    // Captures exactly what save writes, for byte-for-byte comparison.
    lumo::io::ByteArrayOutputStream out;
    m.save(out);
    return Bytes(out.data(), out.data() + out.size());
}

// One channel record: i32 channel, i32 class, u32 name length and the name's bytes, one byte each
// for removeWhenStopped and looping, then i32 volume, pan and pitch. A record begins with a u32
// count of these.
ByteWriter& entry(ByteWriter& w, std::int32_t channel, std::int32_t audioClass, const std::string& name,
                  bool removeWhenStopped, bool looping, std::int32_t volume, std::int32_t pan, std::int32_t pitch) {
    w.i32(channel).i32(audioClass).u32(static_cast<std::uint32_t>(name.size())).ascii(name);
    w.u8(removeWhenStopped ? 1 : 0).u8(looping ? 1 : 0).i32(volume).i32(pan).i32(pitch);
    return w;
}

// Entries are written in channel order (-2, 0, 5), not in the order the sounds were played, and
// each names its resource.
TEST_F(AudioManagerTest, TheRecordListsTheChannelsInOrderWithResourcesByName) {
    manager->play(5, 2, kEffect, 7000, -10, 20);
    manager->replay(5, true, true);
    manager->play(0, 1, kLoopBgm, 9000, 30, -40);
    manager->replay(0, true, false);
    manager->play(-2, 3, kVoice, 100, 0, 0);

    ByteWriter expected;
    expected.u32(3);
    entry(expected, -2, 3, "voice", false, false, 100, 0, 0);
    entry(expected, 0, 1, "loop-bgm", false, true, 9000, 30, -40);
    entry(expected, 5, 2, "se", true, false, 7000, -10, 20);
    EXPECT_EQ(saved(*manager), expected.take());
}

// Loading into a second manager drops channel 5, the removeWhenStopped one-shot. The looping sound
// on channel 0 comes back started from the start and still not removeWhenStopped. The prepared
// voice on channel 6 is prepared again without starting.
TEST_F(AudioManagerTest, LoadingRestoresAllButOneShotSoundsLoopingOnesFromTheStart) {
    manager->play(0, 1, kLoopBgm, 9000, 30, -40);
    manager->replay(0, false, false);
    manager->play(5, 2, kEffect, 7000, 0, 0);
    manager->replay(5, true, true);
    manager->play(6, 2, kVoice, 7000, 0, 0);  // prepared, not one-shot
    const Bytes record = saved(*manager);

    Rig other(*reader);
    lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
    ASSERT_TRUE(other.manager->reset());
    ASSERT_TRUE(other.manager->load(in));
    // Loading consumes the whole record.
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_TRUE(other.manager->afterLoad());
    EXPECT_EQ(other.player->take(),
              (Calls{"play loop-bgm 0", "volume 0 9000", "pan 0 30", "pitch 0 -40", "start 0 from start",
                     "play voice 1", "volume 1 7000", "pan 1 0", "pitch 1 0"}));
    EXPECT_FALSE(other.manager->hasSound(5));
    EXPECT_TRUE(other.manager->getSound(0)->looping());
    EXPECT_FALSE(other.manager->getSound(0)->removeWhenStopped());
    EXPECT_EQ(other.manager->soundCount(), 2u);

    // A record without a resource name keeps nothing of it.
    ByteWriter w;
    w.u32(1);
    entry(w, 3, 0, "", false, true, 1, 2, 3);
    const Bytes empty = w.take();
    lumo::io::MemoryInputStream in2(empty.data(), empty.data() + empty.size());
    ASSERT_TRUE(other.manager->reset());
    ASSERT_TRUE(other.manager->load(in2));
    EXPECT_EQ(other.manager->soundCount(), 0u);
}

// A sound saved as looping is loaded as looping, whatever the player says of
// it now: there may be none (no sound device), or the file may loop no
// longer. Its next save is then the record it came from, and a
// removeWhenStopped one is not taken for a one-shot sound and dropped.
TEST_F(AudioManagerTest, ASavedLoopingSoundLoadsLoopingWithoutAPlayerOrALoopingFile) {
    const struct {
        const char* name;
        bool removeWhenStopped;
        bool withPlayer;
    } cases[] = {{"loop-bgm", true, false}, {"loop-bgm", false, false}, {"se", true, true}, {"se", false, true},
                 {"loop-rain", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.removeWhenStopped << " " << c.withPlayer);
        ByteWriter w;
        w.u32(1);
        entry(w, 3, 1, c.name, c.removeWhenStopped, true, 8000, -5, 7);
        const Bytes record = w.take();
        // The second round loads what the first one saved, so the record must come back unchanged
        // both times.
        Bytes current = record;
        for (int round = 0; round < 2; ++round) {
            Rig rig(*reader);
            // Rig sets a player in its constructor, so it is taken away here.
            if (!c.withPlayer) rig.manager->setPlayer(nullptr);
            lumo::io::MemoryInputStream in(current.data(), current.data() + current.size());
            ASSERT_TRUE(rig.manager->load(in));
            ASSERT_TRUE(rig.manager->hasSound(3));
            EXPECT_TRUE(rig.manager->getSound(3)->looping());
            EXPECT_EQ(rig.manager->getSound(3)->removeWhenStopped(), c.removeWhenStopped);
            current = saved(*rig.manager);
            EXPECT_EQ(current, record);
        }
    }
}

// Every prefix of a good two-entry record must throw IOFormatException and leave the manager empty
// with no player call. The same holds for a record naming no resource, a count of 0xFFFFFFFF with
// one entry, and a name length of 0x7FFFFFFF followed by two bytes.
TEST_F(AudioManagerTest, DamagedRecordsFailAndChangeNothing) {
    ByteWriter w;
    w.u32(2);
    entry(w, 0, 1, "loop-bgm", false, true, 9000, 30, -40);
    entry(w, 5, 2, "se", false, true, 7000, 0, 0);
    const Bytes good = w.take();
    // Any load that returns without throwing counts as success, whatever it returns.
    const auto load = [&](const Bytes& bytes) {
        Rig fresh(*reader);
        lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
        try {
            fresh.manager->load(in);
        } catch (const lumo::io::IOFormatException&) {
            EXPECT_EQ(fresh.manager->soundCount(), 0u);
            EXPECT_TRUE(fresh.player->calls.empty());
            return false;
        }
        return true;
    };
    ASSERT_TRUE(load(good));
    // Size 0 leaves even the count out.
    for (std::size_t size = 0; size < good.size(); ++size)
        EXPECT_FALSE(load(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size)))) << size;

    ByteWriter unknown;
    unknown.u32(1);
    entry(unknown, 0, 1, "no-such-sound", false, true, 9000, 30, -40);
    EXPECT_FALSE(load(unknown.take()));

    ByteWriter huge;
    huge.u32(0xFFFFFFFFu);
    entry(huge, 0, 1, "se", false, true, 1, 2, 3);
    EXPECT_FALSE(load(huge.take()));
    ByteWriter longName;
    longName.u32(1).i32(0).i32(0).u32(0x7FFFFFFFu).ascii("se");
    EXPECT_FALSE(load(longName.take()));
}

}  // namespace
}  // namespace audiotest
