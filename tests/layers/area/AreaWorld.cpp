/*
 * Builds the world that the area tests run in and the checks they share. The constructor hangs the
 * graph area under the screen area under a root component, both over one effector. It registers
 * the two areas with the layer manager and builds the graph and screen executors over a shared
 * ExecSpeed. Each run writes the code stream into a new scenario file and makes a fresh decoder
 * over it. The decoder is stepped by runSlices, and tick moves the fake clock to the effector's
 * due time so timers fire and the decoder can go on. Frames are read by painting the root into a
 * blank picture.
 */
#include "tests/layers/area/AreaWorld.h"

#include <cstdlib>
#include <string>

#include "image/CpuFeatures.h"
#include "layers/color/ColorLayer.h"
#include "layers/image/ImageLayer.h"
#include "layers/manager/ManagedGlobalLayer.h"

namespace velmarin::test {

// The stride is used only on the blend path; the dissolve path checks every pixel.
void expectHalfwayCrossFade(const Frame& from, const Frame& to, const Frame& middle, std::size_t stride,
                            int tolerance) {
    ASSERT_EQ(middle.size(), from.size());
    ASSERT_EQ(middle.size(), to.size());
    // With MMX kernels the frames are blended, so each of the three low channels must sit near the
    // midpoint. For example, f = 0, t = 200, m = 99 gives |198 − 200| = 2, which passes a
    // tolerance of 3.
    if (lumo::image::useMmxKernels()) {
        for (std::size_t i = 0; i < middle.size(); i += stride)
            for (int shift = 0; shift < 24; shift += 8) {
                const int f = static_cast<int>((from[i] >> shift) & 0xFF);
                const int t = static_cast<int>((to[i] >> shift) & 0xFF);
                const int m = static_cast<int>((middle[i] >> shift) & 0xFF);
                ASSERT_LE(std::abs(2 * m - f - t), tolerance)
                    << "pixel " << i << " channel " << shift << ": " << m << " between " << f << " and " << t;
            }
        // Returning here matters: a blended pixel usually matches neither picture, so the dissolve
        // checks below would fail on it.
        return;
    }
    // On the dissolve path each pixel must equal one of the two frames. differing counts the
    // pixels where the frames differ, and taken counts how many of those already show the new
    // frame.
    std::size_t differing = 0, taken = 0;
    for (std::size_t i = 0; i < middle.size(); ++i) {
        ASSERT_TRUE(middle[i] == from[i] || middle[i] == to[i]) << "pixel " << i;
        if (from[i] == to[i]) continue;
        ++differing;
        taken += middle[i] == to[i];
    }
    // More than 100 differing pixels are required so the ratio means something; the ratio must
    // then lie between 0.4 and 0.6.
    ASSERT_GT(differing, 100u);
    EXPECT_NEAR(static_cast<double>(taken) / static_cast<double>(differing), 0.5, 0.1);
}

AreaTest::AreaTest() {
    // Clears the global timer tasks so that nothing scheduled by an earlier test fires in this
    // one; the destructor clears them again.
    timers()->resetForTesting();
    openScenario(images, dir, "images.sec5", imageScenario());
    cameras.reset();
    // root is a raw pointer that the destructor gives up through release().
    root = new lumo::imagecompo::InputableComponent;
    root->setBounds(lumo::Rect{0, 0, kWidth, kHeight});
    root->setVisible(true);
    screen = tov::ScreenArea::create(effector, kWidth, kHeight);
    root->addChild(screen.get());
    graph = tov::GraphArea::create(images, effector);
    // Because the graph area is a child of the screen area, painting the root paints both, and
    // hiding the screen covers the graph.
    screen->addChild(graph.get());
    manager.addLayer(tov::LayerManager::kScreenAreaId, true, std::make_shared<tov::ManagedGlobalLayer>(screen.get()));
    manager.addLayer(tov::LayerManager::kGraphAreaId, true, graph);
    manager.registerLayerType(std::make_shared<tov::ImageLayerType>(images, cameras));
    manager.registerLayerType(std::make_shared<tov::ColorLayerType>());
    // marks must exist before speed, which takes it by reference, and speed before the two
    // executors that share it.
    marks = std::make_unique<tov::CpmCheckList>(images);
    speed = std::make_shared<tov::ExecSpeed>(*marks);
    graphCommands = std::make_shared<tov::GraphCmdExecutor>(*graph, speed, manager);
    screenCommands = std::make_unique<tov::ScreenCmdExecutor>(*screen, speed);
}

AreaTest::~AreaTest() {
    // The decoder goes first because it holds raw pointers to the variable manager, natives and
    // code reader, and it refers to the executors destroyed below.
    decoder_.reset();
    // The completion handler is cleared before finish(), so finishing a running effect calls
    // nothing during teardown.
    effector.onComplete = nullptr;
    effector.finish();
    effector.releaseTarget();
    screenCommands.reset();
    graphCommands.reset();
    manager.clear();
    root->release();
    timers()->resetForTesting();
}

void AreaTest::run(CodeStream stream) {
    // Unit 26 ends the stream, as the header describes.
    stream.unit(26);
    ScenarioBuilder builder = imageScenario();
    builder
        .types({{"i32", TypeNode::primitive(2)},
                {"Game", TypeNode::record({{"n", TypeNode::reference(0)}})},
                {"System", TypeNode::record({{"seen", TypeNode::reference(0)}})}})
        .variables(1, 2)
        .code(stream.bytes);
    // Everything over the previous reader goes before it.
    decoder_.reset();
    vars_.reset();
    code_ = std::make_unique<tov::SecReader>();
    // runs_ gives each call its own file name: code0.sec5, code1.sec5, and so on.
    openScenario(*code_, dir, "code" + std::to_string(runs_++) + ".sec5", builder);
    vars_ = std::make_unique<tov::VariableManager>(*code_);
    natives_ = std::make_unique<tov::NativeFunctionManager>();
    timer_ = std::make_shared<tov::DecoderTimer>();
    // The decoder receives raw pointers, which is why run and the destructor reset decoder_ before
    // the objects it points at.
    decoder_ = std::make_unique<tov::Decoder>(vars_.get(), natives_.get(), code_.get(), timer_);
    decoder_->addExecutor(graphCommands.get());
    decoder_->addExecutor(screenCommands.get());
    decoder_->start();
    runSlices();
}

void AreaTest::runSlices() {
    // pending is cleared before each slice, so the loop goes on only while a slice schedules more
    // work. The loop stops after 1000 slices, and it does nothing before the first run because
    // timer_ is still null.
    for (int i = 0; i < 1000 && timer_ && timer_->pending; ++i) {
        timer_->pending = nullptr;
        decoder_->runSlice();
    }
    if (decoder_) {
        // A fault stop is reported as a failure of the current test.
        EXPECT_FALSE(decoder_->stoppedByFault());
    }
}

void AreaTest::tick() {
    // The clock jumps straight to the effector's due time, so one tick is one effector step
    // whatever its period.
    ASSERT_TRUE(effector.isScheduled()) << "state " << effector.getState() << " kind " << effector.getKind();
    clock.set(static_cast<std::uint64_t>(effector.due()));
    timers()->runDueTasks(static_cast<std::int64_t>(clock.get()));
    runSlices();
}

void AreaTest::tickUntilElapsed(std::int32_t ms) {
    while (effector.getState() == tov::ImageEffector::kRunning && effector.getElapsedMs() < ms) {
        tick();
        // The ASSERT inside tick only returns from tick, so this check is what stops the loop
        // after a fatal failure.
        if (::testing::Test::HasFatalFailure()) return;
    }
}

void AreaTest::tickToEnd() {
    while (effector.getState() == tov::ImageEffector::kRunning) {
        tick();
        if (::testing::Test::HasFatalFailure()) return;
    }
}

Frame AreaTest::frame() const {
    // The picture is blank before the root is painted, so any pixel that nothing covers reads 0.
    const auto picture = blankScreen();
    paintTree(*root, picture);
    return rgbPixels(*picture);
}

void AreaTest::showPicture(std::int32_t resource) {
    run(CodeStream()
            .command(tov::GraphCmdExecutor::kSetArea)
            .intOperand(0, 0)
            .intOperand(1, 0)
            .intOperand(2, kWidth)
            .intOperand(3, kHeight)
            .end()
            .command(tov::GraphCmdExecutor::kReplaceScene)
            .intOperand(0, resource)
            .end());
    ASSERT_FALSE(executing());
}

}  // namespace velmarin::test
