// The scenario's frame commands over the system's frame hider and the
// player's "HideFrames": hiding and showing with the player's own request,
// the switch of the user command, the frame layers by id, the natives and
// the saved record with its damage.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/execspeed/ExecSpeed.h"
#include "engine/pause/PauseState.h"
#include "engine/readmarks/CpmCheckList.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/vm/ExecutionContext.h"
#include "scenario/vm/VMException.h"
#include "tests/layers/LayerManagerFixture.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/CodeStream.h"
#include "tests/support/DecoderDrain.h"
#include "tests/support/ExecutorScenario.h"
#include "textpres/frames/ClickWaitWindow.h"
#include "textpres/frames/FrameHiderCmdExecutor.h"
#include "textpres/frames/TovFrameHider.h"
#include "textpres/usercmd/UserCmdHideFrames.h"

namespace velmarin::test {
namespace {

using tov::Decoder;
using tov::FrameHiderCmdExecutor;

// A hider whose changes take effect only when the test says so, as one with
// transitions would; it records the immediate flag of each request.
class DeferredFrameHider final : public tov::FrameHider {
public:
    bool addFrame(lumo::imagecompo::Component*) override { return true; }
    bool removeFrame(lumo::imagecompo::Component*) override { return true; }
    void completeNow() override {
        ++completions;
        report();
    }
    void report() {
        tov::FrameHiderNotify* notify = waiting;
        waiting = nullptr;
        if (!notify) return;
        if (isHidden()) {
            notify->onFramesHidden(this);
        } else {
            notify->onFramesShown(this);
        }
    }

    std::vector<bool> immediates;
    tov::FrameHiderNotify* waiting = nullptr;
    int completions = 0;

protected:
    void doHide(tov::FrameHiderNotify* notify, bool immediate) override {
        immediates.push_back(immediate);
        waiting = notify;
    }
    void doShow(tov::FrameHiderNotify* notify, bool immediate) override {
        immediates.push_back(immediate);
        waiting = notify;
    }
};

std::vector<std::uint8_t> savedRecord(tov::ContextHolder& holder) {
    lumo::io::ByteArrayOutputStream out;
    holder.save(out);
    return {out.data(), out.data() + out.size()};
}

bool loadRecord(tov::ContextHolder& holder, const std::vector<std::uint8_t>& bytes) {
    lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
    return holder.load(in);
}

class FrameHiderCmdTest : public LayerManagerTest {
protected:
    FrameHiderCmdTest() {
        // As the system builds it: the built-in text area is a frame from the start.
        textAreaFrame_ = manager.findComponent(tov::LayerManager::kTextAreaId);
        hider_.addFrame(textAreaFrame_);
        textAreaFrame_->setVisible(true);
        executor_ = std::make_unique<FrameHiderCmdExecutor>(hider_, hideFrames_, &execSpeed_, manager, natives_.get());
    }
    ~FrameHiderCmdTest() override {
        executor_.reset();
        world_.reset();
        manager.clear();
    }

    // Runs the commands to the scenario's end or to the first that stays open.
    void run(CodeStream code) {
        code.unit(26);
        world_ = std::make_unique<ExecutorWorld>(code.bytes);
        world_->run({executor_.get()});
    }
    Decoder::State state() const { return world_->decoder->state(); }
    bool framesHidden() const { return hider_.isHidden(); }
    bool isFrame(const lumo::imagecompo::Component* component) const {
        const auto& frames = hider_.getFrames();
        return std::find(frames.begin(), frames.end(), component) != frames.end();
    }
    // The natives in their registration order: 0 add, 1 remove, 2 visible.
    void callNative(std::int64_t index, std::vector<ystvm::Slot> slots) {
        context_.clear();
        for (const ystvm::Slot& slot : slots) context_.push(slot);
        natives_->invoke(context_, tov::NativeFunctionManager::kBoundEntry, index);
    }

    tov::TovFrameHider hider_;
    lumo::imagecompo::Component* textAreaFrame_ = nullptr;
    tov::PauseState pause_;
    std::shared_ptr<tov::UserCmdHideFrames> hideFrames_ =
        std::make_shared<tov::UserCmdHideFrames>(hider_, tree.screenArea(), pause_, false);
    std::shared_ptr<tov::SecReader> reader_ = executorScenario({26});
    tov::CpmCheckList marks_{*reader_};
    tov::ExecSpeed execSpeed_{marks_};
    std::unique_ptr<tov::NativeFunctionManager> natives_ = std::make_unique<tov::NativeFunctionManager>();
    ystvm::ExecutionContext context_{std::make_shared<ystvm::TypeManager>(), nullptr, 0, 0};
    std::unique_ptr<FrameHiderCmdExecutor> executor_;
    std::unique_ptr<ExecutorWorld> world_;
};

TEST_F(FrameHiderCmdTest, HidingTwiceMakesOneRequestAndShowingTakesItBack) {
    run(CodeStream().command(FrameHiderCmdExecutor::kHide).end().command(FrameHiderCmdExecutor::kHide).end());
    EXPECT_EQ(state(), Decoder::kStopped);
    EXPECT_EQ(hider_.getHideCount(), 1);
    EXPECT_FALSE(textAreaFrame_->isVisible());
    EXPECT_FALSE(executor_->isShown());
    EXPECT_FALSE(executor_->isPending());

    run(CodeStream().command(FrameHiderCmdExecutor::kShow).end().command(FrameHiderCmdExecutor::kShow).end());
    EXPECT_EQ(hider_.getHideCount(), 0);
    EXPECT_TRUE(textAreaFrame_->isVisible());
    EXPECT_TRUE(executor_->isShown());
}

TEST_F(FrameHiderCmdTest, ThePlayersHidingOutlastsTheScenariosShow) {
    ASSERT_TRUE(hideFrames_->start({}));
    ASSERT_EQ(hider_.getHideCount(), 1);
    run(CodeStream().command(FrameHiderCmdExecutor::kHide).end());
    EXPECT_EQ(hider_.getHideCount(), 2);
    // Showing only takes the scenario's request back, and finishes at once.
    run(CodeStream().command(FrameHiderCmdExecutor::kShow).end());
    EXPECT_EQ(state(), Decoder::kStopped);
    EXPECT_EQ(hider_.getHideCount(), 1);
    EXPECT_FALSE(textAreaFrame_->isVisible());
    EXPECT_TRUE(executor_->isShown());

    hideFrames_->getWindow()->finish();
    EXPECT_FALSE(framesHidden());
    EXPECT_TRUE(textAreaFrame_->isVisible());
    EXPECT_FALSE(hideFrames_->isRunning());
}

TEST_F(FrameHiderCmdTest, ConfigureSwitchesTheUserCommandAndChangesTheFrames) {
    run(CodeStream().command(FrameHiderCmdExecutor::kConfigure).intOperand(1, 0).intOperand(0, 0).end());
    EXPECT_FALSE(hideFrames_->isEnabled());
    EXPECT_FALSE(hideFrames_->start({}));
    EXPECT_TRUE(framesHidden());
    EXPECT_EQ(state(), Decoder::kStopped);

    // The last value of a key counts; an unknown key is evaluated and dropped.
    run(CodeStream()
            .command(FrameHiderCmdExecutor::kConfigure)
            .intOperand(1, 0)
            .intOperand(9, 4)
            .intOperand(1, 1)
            .intOperand(0, 1)
            .end());
    EXPECT_TRUE(hideFrames_->isEnabled());
    EXPECT_EQ(hideFrames_->disableCount(), 0);
    EXPECT_FALSE(framesHidden());

    // Disabling twice holds the command once.
    run(CodeStream()
            .command(FrameHiderCmdExecutor::kConfigure)
            .intOperand(1, 0)
            .end()
            .command(FrameHiderCmdExecutor::kConfigure)
            .intOperand(1, 0)
            .end());
    EXPECT_EQ(hideFrames_->disableCount(), 1);
    executor_.reset();
    EXPECT_TRUE(hideFrames_->isEnabled());
}

TEST_F(FrameHiderCmdTest, FrameLayersJoinAndLeaveByIdInOperandOrder) {
    const auto five = addFake(5);
    const auto six = addFake(6);
    run(CodeStream()
            .command(FrameHiderCmdExecutor::kConfigure)
            .intOperand(2, 5)
            .intOperand(3, 5)
            .intOperand(2, 6)
            .intOperand(2, 6)
            .intOperand(2, 77)
            .end());
    EXPECT_FALSE(isFrame(five->component()));
    EXPECT_TRUE(isFrame(six->component()));
    EXPECT_EQ(executor_->frameLayerIds(), std::vector<std::int32_t>{6});

    // The built-in text area is a frame already: adding it records nothing
    // and removing it leaves it a frame.
    run(CodeStream().command(FrameHiderCmdExecutor::kConfigure).intOperand(2, -2).end());
    EXPECT_EQ(executor_->frameLayerIds(), std::vector<std::int32_t>{6});
    run(CodeStream().command(FrameHiderCmdExecutor::kConfigure).intOperand(3, -2).end());
    EXPECT_TRUE(isFrame(textAreaFrame_));
    callNative(0, {ystvm::Slot::int32(-2), ystvm::Slot::int32(0)});
    callNative(1, {ystvm::Slot::int32(-2), ystvm::Slot::int32(0)});
    EXPECT_TRUE(isFrame(textAreaFrame_));
    EXPECT_EQ(executor_->frameLayerIds(), std::vector<std::int32_t>{6});

    run(CodeStream().command(FrameHiderCmdExecutor::kHide).end());
    EXPECT_FALSE(six->component()->isVisible());
    EXPECT_TRUE(five->component()->isVisible());
}

TEST_F(FrameHiderCmdTest, ADeletedFrameLayerLeavesTheFramesBeforeItGoes) {
    addFake(5);
    executor_->addFrameLayer(5);
    const lumo::imagecompo::Component* component = manager.findComponent(5);
    ASSERT_TRUE(isFrame(component));
    manager.removeLayer(5);
    EXPECT_FALSE(isFrame(component));
    EXPECT_TRUE(executor_->frameLayerIds().empty());
    // Hiding and showing touch only what is left (the sanitizers watch this).
    run(CodeStream().command(FrameHiderCmdExecutor::kHide).end().command(FrameHiderCmdExecutor::kShow).end());
    EXPECT_TRUE(textAreaFrame_->isVisible());
}

TEST_F(FrameHiderCmdTest, NativesAddRemoveAndChangeAtOnceAndRaiseOnBadStacks) {
    const auto five = addFake(5);
    callNative(0, {ystvm::Slot::int32(5), ystvm::Slot::int32(0)});
    EXPECT_TRUE(isFrame(five->component()));
    callNative(2, {ystvm::Slot::int32(0), ystvm::Slot::int32(0)});
    EXPECT_TRUE(framesHidden());
    EXPECT_FALSE(five->component()->isVisible());
    callNative(2, {ystvm::Slot::int32(3), ystvm::Slot::int32(0)});
    EXPECT_FALSE(framesHidden());
    callNative(1, {ystvm::Slot::int32(5), ystvm::Slot::int32(0)});
    EXPECT_FALSE(isFrame(five->component()));

    for (std::int64_t index = 0; index < 3; ++index) {
        try {
            callNative(index, {ystvm::Slot::int32(5)});
            ADD_FAILURE() << "short stack " << index;
        } catch (const ystvm::VMException& e) {
            EXPECT_STREQ(e.what(), "Short stack size.");
        }
        try {
            callNative(index, {ystvm::Slot::float64(5), ystvm::Slot::int32(0)});
            ADD_FAILURE() << "wrong tag " << index;
        } catch (const ystvm::VMException& e) {
            EXPECT_STREQ(e.what(), "Type mismatch.");
        }
    }
    EXPECT_FALSE(framesHidden());
    EXPECT_TRUE(executor_->frameLayerIds().empty());
}

TEST_F(FrameHiderCmdTest, TheSwitchAndTheHiddenFramesSurviveSaveAndLoadAndResetClearsThem) {
    addFake(5);
    run(CodeStream()
            .command(FrameHiderCmdExecutor::kConfigure)
            .intOperand(1, 0)
            .intOperand(2, 5)
            .end()
            .command(FrameHiderCmdExecutor::kHide)
            .end());
    const std::vector<std::uint8_t> record = savedRecord(*executor_);
    EXPECT_EQ(record, (ByteWriter().u8(0).u8(0).u32(1).i32(5).take()));

    // A fresh game: the layer set reset first removes layer 5.
    manager.clear();
    EXPECT_TRUE(executor_->reset());
    EXPECT_FALSE(framesHidden());
    EXPECT_TRUE(hideFrames_->isEnabled());
    EXPECT_TRUE(executor_->frameLayerIds().empty());
    EXPECT_EQ(hider_.getFrames(), std::vector<lumo::imagecompo::Component*>{textAreaFrame_});

    // Loading after the layers: hidden, switched off, layer 5 a frame again.
    const auto five = addFake(5);
    ASSERT_TRUE(loadRecord(*executor_, record));
    EXPECT_TRUE(framesHidden());
    EXPECT_FALSE(textAreaFrame_->isVisible());
    EXPECT_FALSE(executor_->isShown());
    EXPECT_FALSE(hideFrames_->isEnabled());
    EXPECT_EQ(executor_->frameLayerIds(), std::vector<std::int32_t>{5});
    EXPECT_TRUE(isFrame(five->component()));
    EXPECT_TRUE(executor_->afterLoad());

    EXPECT_TRUE(executor_->reset());
    EXPECT_TRUE(hideFrames_->isEnabled());
    EXPECT_FALSE(framesHidden());
    // Reset forgets the frame layers it added even while they still exist,
    // so none stays a frame that no deletion would take out.
    EXPECT_FALSE(isFrame(five->component()));
}

TEST_F(FrameHiderCmdTest, ARecordNamingMissingLayersRestoresTheOthers) {
    addFake(8);
    ASSERT_TRUE(loadRecord(*executor_, ByteWriter().u8(1).u8(1).u32(3).i32(4).i32(8).i32(-2).take()));
    EXPECT_EQ(executor_->frameLayerIds(), std::vector<std::int32_t>{8});
    EXPECT_FALSE(framesHidden());
}

TEST_F(FrameHiderCmdTest, DamagedRecordsThrowBeforeAnythingChanges) {
    addFake(5);
    const std::vector<std::uint8_t> good = ByteWriter().u8(0).u8(0).u32(1).i32(5).take();
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        const std::vector<std::uint8_t> part(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_THROW(loadRecord(*executor_, part), lumo::io::IOFormatException) << cut;
        EXPECT_FALSE(framesHidden()) << cut;
        EXPECT_TRUE(hideFrames_->isEnabled()) << cut;
        EXPECT_TRUE(executor_->frameLayerIds().empty()) << cut;
    }
    // A count far beyond the bytes left is found out before memory is taken for it.
    const std::vector<std::uint8_t> huge = ByteWriter().u8(0).u8(0).u32(0xFFFFFFFFu).i32(5).take();
    {
        AllocationCounter counter;
        EXPECT_THROW(loadRecord(*executor_, huge), lumo::io::IOFormatException);
        EXPECT_LT(counter.largest(), std::size_t{1} << 20);
    }
    EXPECT_FALSE(framesHidden());
}

// ---- A hider that reports later ----

class DeferredFrameHiderCmdTest : public FrameHiderCmdTest {
protected:
    DeferredFrameHiderCmdTest() {
        // The natives go with the executor they call.
        executor_.reset();
        natives_ = std::make_unique<tov::NativeFunctionManager>();
        executor_ =
            std::make_unique<FrameHiderCmdExecutor>(deferred_, hideFrames_, &execSpeed_, manager, natives_.get());
    }

    DeferredFrameHider deferred_;
};

TEST_F(DeferredFrameHiderCmdTest, ACommandStaysOpenUntilTheHiderReports) {
    run(CodeStream().command(FrameHiderCmdExecutor::kHide).end().command(FrameHiderCmdExecutor::kShow).end());
    EXPECT_EQ(state(), Decoder::kExecuting);
    EXPECT_TRUE(executor_->isPending());
    deferred_.report();
    EXPECT_FALSE(executor_->isPending());
    drainDecoder(*world_->decoder, *world_->timer);
    // Now the show waits in turn; a skip asks the hider to finish at once.
    EXPECT_EQ(state(), Decoder::kExecuting);
    executor_->skip();
    EXPECT_EQ(deferred_.completions, 1);
    drainDecoder(*world_->decoder, *world_->timer);
    EXPECT_EQ(state(), Decoder::kStopped);
    EXPECT_EQ(deferred_.immediates, (std::vector<bool>{false, false}));
}

TEST_F(DeferredFrameHiderCmdTest, FastForwardNativesLoadAndResetAskForImmediateChanges) {
    execSpeed_.startForced();
    ASSERT_TRUE(execSpeed_.isActive());
    run(CodeStream().command(FrameHiderCmdExecutor::kHide).end());
    deferred_.report();
    execSpeed_.stop();
    EXPECT_TRUE(executor_->reset());
    deferred_.report();
    callNative(2, {ystvm::Slot::int32(0), ystvm::Slot::int32(0)});
    deferred_.report();
    ASSERT_TRUE(loadRecord(*executor_, ByteWriter().u8(1).u8(1).u32(0).take()));
    deferred_.report();
    EXPECT_EQ(deferred_.immediates, (std::vector<bool>{true, true, true, true}));
    // Nothing was open for the natives, the reset or the load.
    EXPECT_FALSE(executor_->isPending());
    EXPECT_FALSE(deferred_.isHidden());
}

TEST_F(DeferredFrameHiderCmdTest, AbortEndsTheOpenCommandAndALoadedOneEndsAtOnce) {
    run(CodeStream().command(FrameHiderCmdExecutor::kHide).end());
    ASSERT_EQ(state(), Decoder::kExecuting);
    // The hider never reports; the command is completed all the same.
    deferred_.waiting = nullptr;
    executor_->abort();
    EXPECT_EQ(deferred_.completions, 1);
    EXPECT_FALSE(executor_->isPending());
    drainDecoder(*world_->decoder, *world_->timer);
    EXPECT_EQ(state(), Decoder::kStopped);

    // Nothing of an open command is saved, and one loaded ends at once.
    run(CodeStream().command(FrameHiderCmdExecutor::kShow).end());
    ASSERT_EQ(state(), Decoder::kExecuting);
    lumo::io::ByteArrayOutputStream out;
    executor_->saveState(out);
    EXPECT_EQ(out.size(), 0u);
    deferred_.waiting = nullptr;
    lumo::io::MemoryInputStream in(nullptr, nullptr);
    executor_->loadState(in, FrameHiderCmdExecutor::kShow, &world_->decoder->codeReader(), world_->decoder.get(),
                         false);
    drainDecoder(*world_->decoder, *world_->timer);
    EXPECT_EQ(state(), Decoder::kStopped);
    // A report arriving after that finishes nothing more.
    deferred_.waiting = executor_.get();
    deferred_.report();
    EXPECT_EQ(state(), Decoder::kStopped);
}

}  // namespace
}  // namespace velmarin::test
