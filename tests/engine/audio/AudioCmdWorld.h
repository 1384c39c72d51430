#pragma once
// A decoder running audio commands over an audio manager with a recording
// player, fast-forward state and the scenario's variables: game variables
// {exists: int8, p0..p7: int32}. The scenario's sounds are those of the audio
// manager's tests. Timer tasks run on the test's fake clock when it advances.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioCmdExecutor.h"
#include "engine/execspeed/ExecSpeed.h"
#include "engine/readmarks/CpmCheckList.h"
#include "media/manager/AudioManager.h"
#include "platform/core/GlobalTimerTaskManager.h"
#include "platform/core/MessageQueue.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/vars/VariableManager.h"
#include "scenario/vm/RefTarget.h"
#include "tests/media/AudioManagerFixture.h"
#include "tests/media/RecordingAudioPlayer.h"
#include "tests/support/CodeStream.h"
#include "tests/support/DecoderDrain.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"

namespace audiocmdtest {

using Bytes = std::vector<std::uint8_t>;
using velmarin::test::CodeStream;

using audiotest::Calls;
using audiotest::kBad;
using audiotest::kEffect;
using audiotest::kLoopBgm;
using audiotest::kLoopRain;
using audiotest::kVoice;
using audiotest::soundResources;

inline std::unique_ptr<tov::SecReader> audioScenario(const Bytes& code, const std::string& folder = "") {
    using velmarin::test::TypeNode;
    std::vector<std::pair<std::string, TypeNode>> members = {{"exists", TypeNode::reference(1)}};
    for (int i = 0; i < 8; ++i) members.emplace_back("p" + std::to_string(i), TypeNode::reference(0));
    velmarin::test::ScenarioBuilder builder;
    builder.codePages(932, 932, 1200)
        .resources(soundResources(folder))
        .types({{"i32", TypeNode::primitive(2)},
                {"i8", TypeNode::primitive(0)},
                {"Game", TypeNode::record(members)},
                {"System", TypeNode::record({{"x", TypeNode::reference(0)}})}})
        .variables(2, 3)
        .code(code);
    return velmarin::test::scenarioInMemory(builder.build());
}

// The expression of a reference to game variable member i (0 "exists", 1 + n "pn").
inline std::string memberRef(int i) { return "REF_PRESET 0\nPUSH_I8 " + std::to_string(i) + "\nREF_MEMBER"; }

class StopRecorder : public tov::DecoderListener {
public:
    void onDecoderStopped(tov::Decoder*, std::int32_t reason) override { reasons.push_back(reason); }
    std::vector<std::int32_t> reasons;
};

class AudioCmdWorld {
public:
    // The sounds' paths are under folder (ending in "/", or empty).
    explicit AudioCmdWorld(const Bytes& code, std::shared_ptr<tov::AudioPlayer> withPlayer = nullptr,
                           const std::string& folder = "")
        : reader(audioScenario(code, folder)),
          player(std::make_shared<velmarin::test::RecordingAudioPlayer>()),
          manager(std::make_shared<tov::AudioManager>(*reader)) {
        manager->setPlayer(withPlayer ? withPlayer : player);
        decoder.addExecutor(&executor);
        decoder.addListener(&stops);
    }
    ~AudioCmdWorld() { lumo::core::MessagePump::getInstance()->process(); }

    // Runs the decoder until it waits for something or stops.
    void drain() { velmarin::test::drainDecoder(decoder, *timer); }
    void run() {
        decoder.start();
        drain();
    }
    bool executing() const { return decoder.state() == tov::Decoder::kExecuting; }
    bool ended() const { return !stops.reasons.empty(); }

    std::int32_t intVariable(int member) const { return target(member).int32Ptr().load(); }
    std::int32_t boolVariable(int member) const { return target(member).int8Ptr().load(); }

    std::unique_ptr<tov::SecReader> reader;
    std::shared_ptr<velmarin::test::RecordingAudioPlayer> player;
    std::shared_ptr<tov::AudioManager> manager;
    tov::VariableManager vars{*reader};
    tov::CpmCheckList marks{*reader};
    std::shared_ptr<tov::ExecSpeed> speed = std::make_shared<tov::ExecSpeed>(marks);
    std::shared_ptr<tov::DecoderTimer> timer = std::make_shared<tov::DecoderTimer>();
    tov::Decoder decoder{&vars, nullptr, reader.get(), timer};
    tov::AudioCmdExecutor executor{manager, speed};
    StopRecorder stops;

private:
    ystvm::RefTarget target(int member) const {
        ystvm::RefTarget t{vars.gameVariables().get(), 0, vars.gameVariables()->type().get()};
        t.selectRecordMember(member);
        return t;
    }
};

}  // namespace audiocmdtest
