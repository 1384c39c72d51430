// The audio layer over an audio manager whose player writes its calls down:
// the play-count trigger, volume, pan and pitch, the saved record, and the
// two commands.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "layers/audio/AudioLayer.h"
#include "layers/commands/AudioLayerCmdExecutor.h"
#include "layers/manager/LayerPropertyInfo.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/layers/LayerCommandRunner.h"
#include "tests/media/AudioManagerFixture.h"

namespace {

using Stream = velmarin::test::CodeStream;
using Calls = std::vector<std::string>;
using tov::AudioLayer;

// Bytes of one layer's own record, without the manager around it.
std::vector<std::uint8_t> savedRecord(tov::ManagedLayer& layer) {
    lumo::io::ByteArrayOutputStream out;
    layer.save(out);
    return {out.data(), out.data() + out.size()};
}

// Registers the audio layer type and a fake ImageLayer type. The constructor then plays a sound on
// channels 3 and 4 and takes the player's calls, so each test sees only the calls it causes.
class AudioLayerTest : public velmarin::test::LayerCommandRunner {
protected:
    AudioLayerTest() {
        manager.registerLayerType(std::make_shared<tov::AudioLayerType>(*audio.manager));
        manager.registerLayerType(std::make_shared<velmarin::test::FakeLayerType>("ImageLayer"));
        addExecutor(&commands_);
        // Channel 3 holds a prepared sound (handle 0), channel 4 a looping one.
        audio.manager->play(3, 0, audiotest::kEffect, 10000, 0, 0);
        audio.manager->play(4, 0, audiotest::kLoopBgm, 8000, 0, 0);
        audio.player->take();
    }

    // Null when the id has no layer or its layer is not an AudioLayer.
    AudioLayer* layer(std::int32_t id) const { return dynamic_cast<AudioLayer*>(manager.findLayer(id).get()); }
    // Returns the calls recorded since the last take and clears them.
    Calls calls() { return audio.player->take(); }

    audiotest::AudioWorld audio;

private:
    tov::AudioLayerCmdExecutor commands_{manager};
};

TEST_F(AudioLayerTest, PlayCountRestartsOnEachNewValueAndStopsBelowOne) {
    // Command 0x100 creates layer 7 (key 0). Key 16 + n writes property n: 24 selects channel 3
    // and 25 sets the play count to 1, which starts handle 0.
    run(Stream().command(0x100).intOperand(0, 7).doubleOperand(16 + 24, 3).doubleOperand(16 + 25, 1).end());
    ASSERT_NE(layer(7), nullptr);
    EXPECT_EQ(calls(), (Calls{"start 0 from start"}));
    EXPECT_TRUE(audio.player->voices.at(0).playing);

    struct Case {
        double count;
        Calls expected;
    };
    // Each case is written in order over the previous one. The count is floored first, so only a
    // change of the floored value restarts, and any new value below 1 stops.
    const Case cases[] = {
        {1, {}},                        // the same value: nothing
        {1.9, {}},                      // floored to the same value
        {2, {"start 0 from start"}},    // restarts
        {0, {"stop 0"}},                // stops
        {-3, {"stop 0"}},               // a new value below 1 stops again
        {5, {"start 0 from start"}},
    };
    for (const Case& c : cases) {
        run(Stream().command(0x101).intOperand(0, 7).doubleOperand(16 + 25, c.count).end());
        EXPECT_EQ(calls(), c.expected) << c.count;
        EXPECT_EQ(layer(7)->getProperty(AudioLayer::kPlayCount), std::floor(c.count)) << c.count;
    }
    // Replaying never marks the sound to be dropped when it stops.
    EXPECT_FALSE(audio.manager->getSound(3)->removeWhenStopped());
}

TEST_F(AudioLayerTest, VolumePanAndPitchGoToTheChannelsSound) {
    // The layer on channel 4 reads back that sound's starting volume of 8000.
    run(Stream().command(0x100).intOperand(0, 2).doubleOperand(16 + 24, 4).end());
    AudioLayer& l = *layer(2);
    EXPECT_EQ(l.getProperty(AudioLayer::kVolume), 8000);
    audio.manager->setClassVolume(0, 5000);
    calls();
    l.setProperty(AudioLayer::kVolume, 4000.7);
    l.setProperty(AudioLayer::kPan, -2500);
    l.setProperty(AudioLayer::kPitch, 1200);
    EXPECT_EQ(l.getProperty(AudioLayer::kVolume), 4000.7) << "pending until the update";
    l.update();
    // The player gets the volume scaled by the class.
    EXPECT_EQ(calls(), (Calls{"volume 1 2000", "pan 1 -2500", "pitch 1 1200"}));
    EXPECT_EQ(l.getProperty(AudioLayer::kVolume), 4000);
    EXPECT_EQ(l.getProperty(AudioLayer::kPan), -2500);
    EXPECT_EQ(l.getProperty(AudioLayer::kPitch), 1200);
    // The same values again: nothing reaches the player.
    l.setProperty(AudioLayer::kVolume, 4000);
    l.setProperty(AudioLayer::kPan, -2500);
    l.update();
    // Unchanged values send nothing to the player.
    EXPECT_TRUE(calls().empty());

    // A channel without a sound reads 0 and takes nothing.
    l.setProperty(AudioLayer::kAudioId, 9);
    l.setProperty(AudioLayer::kVolume, 100);
    l.setProperty(AudioLayer::kPlayCount, 1);
    l.update();
    EXPECT_TRUE(calls().empty());
    // Without a sound on channel 9, properties 26 to 28 read 0, as do indices outside the audio
    // range, while AUDIO_ID still reads 9.
    for (int index : {26, 27, 28, 29, 100, -1}) EXPECT_EQ(l.getProperty(index), 0.0) << index;
    EXPECT_EQ(l.getProperty(AudioLayer::kAudioId), 9);
}

TEST_F(AudioLayerTest, OnlyKeyZeroMakesAQuietLayerOnChannelZero) {
    run(Stream().command(0x100).intOperand(0, 7).end());
    ASSERT_NE(layer(7), nullptr);
    // Created with key 0 alone, the layer sits on channel 0 with play count 0 and no component,
    // and it starts nothing.
    EXPECT_EQ(layer(7)->channel(), 0);
    EXPECT_EQ(layer(7)->playCount(), 0);
    EXPECT_EQ(layer(7)->component(), nullptr);
    EXPECT_TRUE(calls().empty());
    // Until a property is written.
    run(Stream().command(0x101).intOperand(0, 7).doubleOperand(16 + 24, 3).doubleOperand(16 + 25, 1).end());
    EXPECT_EQ(calls(), (Calls{"start 0 from start"}));
    // Without key 0, or for an id of no audio layer, nothing happens.
    run(Stream().command(0x101).doubleOperand(16 + 25, 2).end());
    run(Stream().command(0x101).intOperand(0, 8).doubleOperand(16 + 25, 2).end());
    run(Stream().command(0x100).doubleOperand(16 + 25, 2).end());
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(manager.countLayers(), 1u);
}

TEST_F(AudioLayerTest, CreatingOverAVisualLayerReplacesIt) {
    addFake(5);
    // Creating an audio layer on the id of the fake layer replaces it instead of adding a second
    // layer.
    run(Stream().command(0x100).intOperand(0, 5).intOperand(1, -3).doubleOperand(16 + 24, 3).end());
    ASSERT_NE(layer(5), nullptr);
    EXPECT_STREQ(manager.findLayer(5)->typeName(), "AudioLayer");
    EXPECT_EQ(manager.countLayers(), 1u);
    // A global id keeps its layer; the properties were applied all the same.
    run(Stream().command(0x100).intOperand(0, -3).doubleOperand(16 + 24, 3).doubleOperand(16 + 25, 1).end());
    // The layer under the global id -3 stays of its own type, yet the stream's properties still
    // lead to the start call.
    EXPECT_STRNE(manager.findLayer(-3)->typeName(), "AudioLayer");
    EXPECT_EQ(calls(), (Calls{"start 0 from start"}));
}

TEST_F(AudioLayerTest, ALoadedLayerNeitherRestartsNorStopsItsSound) {
    run(Stream().command(0x100).intOperand(0, 7).doubleOperand(16 + 24, 3).doubleOperand(16 + 25, 1).end());
    run(Stream().command(0x100).intOperand(0, 8).doubleOperand(16 + 24, 4).doubleOperand(16 + 25, 0).end());
    calls();
    // Saves the whole manager with layer 7 playing on channel 3 and layer 8 on channel 4 with
    // count 0.
    const std::vector<std::uint8_t> bytes = saved(manager);

    tov::LayerManager again;
    velmarin::test::FixedLayerTree tree{again};
    again.registerLayerType(std::make_shared<tov::AudioLayerType>(*audio.manager));
    lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
    ASSERT_TRUE(again.load(in));
    // Loading restores channel and count without any player call, so the sound is neither
    // restarted nor stopped.
    EXPECT_TRUE(calls().empty());
    auto* seven = dynamic_cast<AudioLayer*>(again.findLayer(7).get());
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->channel(), 3);
    EXPECT_EQ(seven->playCount(), 1);
    // The count goes on from the saved one.
    seven->setProperty(AudioLayer::kPlayCount, 1);
    seven->update();
    EXPECT_TRUE(calls().empty());
    seven->setProperty(AudioLayer::kPlayCount, 2);
    seven->update();
    EXPECT_EQ(calls(), (Calls{"start 0 from start"}));
}

TEST_F(AudioLayerTest, TheRecordHoldsTwentySixPropertiesAndRefusesDamage) {
    run(Stream().command(0x100).intOperand(0, 7).doubleOperand(16 + 24, 3).doubleOperand(16 + 25, 2).end());
    const std::vector<std::uint8_t> record = savedRecord(*layer(7));
    // An 8-byte header beginning with "AuLy", followed by 26 properties of 8 bytes each.
    ASSERT_EQ(record.size(), 8u + 26u * 8u);
    EXPECT_EQ(std::string(record.begin(), record.begin() + 4), "AuLy");

    tov::AudioLayerType type(*audio.manager);
    // Prefixes taken in steps of 13 bytes all throw IOFormatException.
    for (std::size_t size = 0; size < record.size(); size += 13) {
        lumo::io::MemoryInputStream in(record.data(), record.data() + size);
        EXPECT_THROW(type.createFromStream(in), lumo::io::IOFormatException) << size;
    }
    // Flipping a bit in byte 0 or byte 4 of the header makes createFromStream return null instead
    // of throwing.
    for (std::size_t at : {std::size_t{0}, std::size_t{4}}) {
        std::vector<std::uint8_t> damaged = record;
        damaged[at] ^= 1;
        lumo::io::MemoryInputStream in(damaged.data(), damaged.data() + damaged.size());
        EXPECT_EQ(type.createFromStream(in), nullptr) << at;
    }
    lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
    const auto copy = std::dynamic_pointer_cast<AudioLayer>(type.createFromStream(in));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->channel(), 3);
    EXPECT_EQ(copy->playCount(), 2);
}

TEST_F(AudioLayerTest, PropertyDescriptors) {
    AudioLayer l(*audio.manager);
    const char* names[] = {"AUDIO_ID", "PLAY_COUNT", "VOLUME", "PAN", "PITCH"};
    for (int i = 0; i < 5; ++i) {
        // Properties 24 to 28 are the five audio properties, and only AUDIO_ID and PLAY_COUNT are
        // discrete.
        const tov::LayerPropertyInfo* info = l.propertyInfo(24 + i);
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->name, names[i]);
        EXPECT_EQ(info->discrete, i < 2);
        EXPECT_EQ(info->unit, 1);
    }
    // Property 3 has a descriptor, while 20 and 29, just past PITCH, have none.
    EXPECT_NE(l.propertyInfo(3), nullptr);
    EXPECT_EQ(l.propertyInfo(20), nullptr);
    EXPECT_EQ(l.propertyInfo(29), nullptr);
}

}  // namespace
