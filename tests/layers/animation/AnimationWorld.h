#pragma once
// Layer animations over fake layers, a scenario with image resources and a
// decoder that runs the animation commands, on the fake clock.
//
// The scenario's resources are the images "pic0" to "pic12" (a shifted
// scenario lists "extra0" and "extra1" first, so every picture's index is 2
// higher). Game variables: q (f64[4]), pair (f64[2]), n (int32). Test natives
// 1 to 4 (CALL_NATIVE 3, 0..3) push the objects in `pushed`.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/execspeed/ExecSpeed.h"
#include "engine/readmarks/CpmCheckList.h"
#include "layers/animation/DynamicLayerController.h"
#include "layers/commands/DynamicLayerControllerCmdExecutor.h"
#include "layers/manager/LayerManager.h"
#include "platform/core/GlobalTimerTaskManager.h"
#include "platform/core/MessageQueue.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/decoder/DecoderTimer.h"
#include "scenario/file/SecReader.h"
#include "scenario/vars/VariableManager.h"
#include "scenario/vm/Object.h"
#include "tests/support/CodeStream.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeLayer.h"
#include "tests/support/TempDir.h"

namespace animtest {

using Bytes = std::vector<std::uint8_t>;
using velmarin::test::CodeStream;
using velmarin::test::FakeLayer;

inline constexpr std::int64_t kMs = 1000000;
inline constexpr std::int64_t kSecond = 1000 * kMs;
// Game variable members.
inline constexpr int kQuad = 0, kPair = 1, kN = 2;
// The operand expression that pushes pushed[i].
inline std::string pushedObject(int i) { return "CALL_NATIVE 3, " + std::to_string(i); }
// A reference to game variable member m.
inline std::string memberRef(int m) { return "REF_PRESET 0\nPUSH_I8 " + std::to_string(m) + "\nREF_MEMBER"; }

// Arrays as the scenario's machine holds them.
ystvm::ObjectPtr doubleArray(const std::vector<double>& values);
ystvm::ObjectPtr int32Array(const std::vector<std::int32_t>& values);
ystvm::ObjectPtr objectArray(const std::vector<ystvm::ObjectPtr>& elements);

inline Bytes saved(tov::ContextHolder& holder) {
    lumo::io::ByteArrayOutputStream out;
    holder.save(out);
    return {out.data(), out.data() + out.size()};
}

class AnimationWorld {
public:
    explicit AnimationWorld(const Bytes& code = {26}, bool shifted = false);
    ~AnimationWorld();

    std::shared_ptr<FakeLayer> addLayer(std::int32_t id);
    // A linear animation of the property from..to over the duration, defined (not started).
    void define(std::int32_t id, std::int32_t layerId, std::int32_t channel, std::vector<double> values,
                std::int64_t duration, bool hold = true);
    const lumo::animation::AnimationTask* task(std::int32_t id) const {
        return controller.animationManager().findTask(id).get();
    }
    bool load(const Bytes& record);

    // The decoder: run the code until it waits or stops.
    void run();
    void drain();
    bool executing() const { return decoder.state() == tov::Decoder::kExecuting; }
    bool ended() const { return decoder.state() == tov::Decoder::kStopped; }
    ystvm::RefTarget member(int index) const;

    velmarin::test::TempDir dir;
    std::unique_ptr<tov::SecReader> reader;
    tov::LayerManager layers;
    velmarin::test::FixedLayerTree tree{layers};
    tov::DynamicLayerController controller{layers, *reader};
    tov::VariableManager vars{*reader};
    tov::CpmCheckList marks{*reader};
    std::shared_ptr<tov::ExecSpeed> speed = std::make_shared<tov::ExecSpeed>(marks);
    std::vector<ystvm::ObjectPtr> pushed{4};
    tov::NativeFunctionManager natives;
    std::shared_ptr<tov::DecoderTimer> timer = std::make_shared<tov::DecoderTimer>();
    tov::Decoder decoder{&vars, &natives, reader.get(), timer};
    tov::DynamicLayerControllerCmdExecutor executor{controller, speed, *reader};
};

// Clears the process-wide timers and queue around each test and runs the
// animation ticks on the fake clock.
class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        timers()->resetForTesting();
        drainMessages();
    }
    void TearDown() override {
        drainMessages();
        timers()->resetForTesting();
    }

    static lumo::core::GlobalTimerTaskManager* timers() { return lumo::core::GlobalTimerTaskManager::getInstance(); }
    static void drainMessages() {
        while (lumo::core::MessageQueue::getInstance()->dispatchOne()) {
        }
    }
    std::int64_t now() const { return static_cast<std::int64_t>(clock.get()); }
    // Moves the clock to the next frame of the world's animations and runs it,
    // then delivers the queued events.
    void tick(AnimationWorld& world);
    void ticksFor(AnimationWorld& world, std::int64_t ns);
    // Moves the timers' clock forward with nothing else due.
    void jumpClock(std::int64_t ns);

    velmarin::test::FakeClock clock;
};

}  // namespace animtest
