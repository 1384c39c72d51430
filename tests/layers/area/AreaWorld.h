#pragma once
// The screen and graph areas over one effector, a layer manager that holds
// them as layers -1 and -3 with the image and colour types, the
// graph and screen executors, and a decoder that steps code streams through
// them. Timers run on the fake clock; frames are the root painted into a
// 640 x 480 picture, 0xRRGGBB per pixel.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/execspeed/ExecSpeed.h"
#include "engine/readmarks/CpmCheckList.h"
#include "layers/area/GraphArea.h"
#include "layers/area/ScreenArea.h"
#include "layers/camera/Camera3DManager.h"
#include "layers/commands/GraphCmdExecutor.h"
#include "layers/commands/ScreenCmdExecutor.h"
#include "layers/effect/ImageEffector.h"
#include "layers/manager/LayerManager.h"
#include "platform/core/GlobalTimerTaskManager.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/file/SecReader.h"
#include "scenario/vars/VariableManager.h"
#include "tests/layers/image/ImageLayerFixture.h"
#include "tests/support/CodeStream.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"

namespace velmarin::test {

using Frame = std::vector<std::uint32_t>;

// A cross-fade from one frame to another about half done: with SIMD the
// pictures are blended by the weight (each channel of every stride-th pixel
// twice the middle within tolerance of the sum of the two), without it they
// are dissolved (each pixel the one picture's or the other's, and about half
// of the pixels that differ the new one's).
void expectHalfwayCrossFade(const Frame& from, const Frame& to, const Frame& middle, std::size_t stride,
                            int tolerance);

class AreaTest : public ::testing::Test {
protected:
    static constexpr std::int32_t kWidth = 640;
    static constexpr std::int32_t kHeight = 480;

    AreaTest();
    ~AreaTest() override;

    // Runs the stream (ended by unit 26 here) until it ends or a command waits.
    void run(CodeStream stream);
    void runSlices();
    bool executing() const { return decoder_ && decoder_->state() == tov::Decoder::kExecuting; }
    // Runs the effector's next tick and whatever the decoder can do after it.
    void tick();
    // Ticks until the effector's elapsed milliseconds reach ms (or it stops).
    void tickUntilElapsed(std::int32_t ms);
    // Ticks while the effector runs.
    void tickToEnd();
    Frame frame() const;
    // The scene shown at once: the graph area 640 x 480 and the picture at
    // (0, 0) as layer 0.
    void showPicture(std::int32_t resource);

    static lumo::core::GlobalTimerTaskManager* timers() { return lumo::core::GlobalTimerTaskManager::getInstance(); }

    FakeClock clock;
    TempDir dir;
    tov::SecReader images;
    tov::Camera3DManager cameras{kWidth, kHeight};
    tov::ImageEffector effector{kWidth, kHeight};
    lumo::imagecompo::InputableComponent* root;
    std::shared_ptr<tov::ScreenArea> screen;
    std::shared_ptr<tov::GraphArea> graph;
    tov::LayerManager manager;
    std::unique_ptr<tov::CpmCheckList> marks;
    std::shared_ptr<tov::ExecSpeed> speed;
    std::shared_ptr<tov::GraphCmdExecutor> graphCommands;
    std::unique_ptr<tov::ScreenCmdExecutor> screenCommands;

private:
    int runs_ = 0;
    std::unique_ptr<tov::SecReader> code_;
    std::unique_ptr<tov::VariableManager> vars_;
    std::unique_ptr<tov::NativeFunctionManager> natives_;
    std::shared_ptr<tov::DecoderTimer> timer_;
    std::unique_ptr<tov::Decoder> decoder_;
};

}  // namespace velmarin::test
