// "Exit", "Restart" and "SkipCommand" as the player starts them: the
// questions, their answers through the message queue, and what the decoder
// does when the scenario's command is cut short.

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "commands/WaitCmdExecutor.h"
#include "engine/context/ContextManager.h"
#include "engine/readmarks/CpmCheckList.h"
#include "engine/execspeed/ExecSpeed.h"
#include "events/playercmd/UserCmdExit.h"
#include "events/playercmd/UserCmdRestart.h"
#include "events/playercmd/UserCmdSkipCommand.h"
#include "platform/core/EventMessage.h"
#include "platform/core/GlobalTimerTaskManager.h"
#include "platform/core/Window.h"
#include "platform/i18n/TextDomain.h"
#include "scenario/decoder/Decoder.h"
#include "tests/screen/ComponentFixtures.h"
#include "tests/support/CodeStream.h"
#include "tests/support/DecoderDrain.h"
#include "tests/support/MockCodeCmdExecutor.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NullWindowImpl.h"
#include "toolkit/dialogs/MessageBoxFactory.h"

namespace velmarin::test {
namespace {

using Log = std::vector<std::string>;
using tov::MessageBoxBase;
using tov::MessageBoxEvent;

// Copies each UTF-16 unit into one char, which keeps only ASCII names, such as the command names,
// intact.
std::string narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// A box that posts its answer to its listener as the real one does.
class FakeBox final : public MessageBoxBase {
public:
    FakeBox(Log& log, std::u16string text) : text(std::move(text)), log_(log) {}
    // The invoker was built inside storage_ by copyTo, so it is destroyed in place and never
    // deleted.
    ~FakeBox() override {
        log_.push_back("box destroyed");
        if (invoker_) invoker_->~MemFun1InvokerBase<MessageBoxEvent>();
    }
    void show() override { log_.push_back("box shown"); }
    void addListener(const lumo::core::MemFun1InvokerBase<MessageBoxEvent>& invoker) override {
        // Only the first listener is kept; any later one is ignored.
        if (!invoker_) invoker_ = invoker.copyTo(&storage_);
    }
    std::int32_t getResult() override { return result; }
    // Sets the result getResult reports, then posts the answer through the message queue. Nothing
    // reacts until the messages are drained, as take does.
    void answer(std::int32_t value) {
        result = value;
        ASSERT_NE(invoker_, nullptr);
        lumo::core::postMessage(new lumo::core::TemplateMemFunEventMessage<MessageBoxEvent>(*invoker_, {0, value}));
    }

    std::int32_t result = kNone;
    std::u16string text;

private:
    Log& log_;
    // Raw storage, sized and aligned for any invoker copy, so no heap allocation is needed.
    alignas(std::max_align_t) unsigned char storage_[lumo::core::MemFun1InvokerBase<MessageBoxEvent>::kMaxSize];
    lumo::core::MemFun1InvokerBase<MessageBoxEvent>* invoker_ = nullptr;
};

class FakeBoxes final : public tov::MessageBoxFactory {
public:
    explicit FakeBoxes(Log& log) : log_(log) {}
    std::unique_ptr<MessageBoxBase> create(lumo::imagecompo::InputableComponent*, const std::u16string& text,
                                           std::int32_t flags) override {
        return create(text, flags);
    }
    // Both overloads end here. Every question must ask for Yes/No. With givesBoxes false, null is
    // returned to test the path where no box can be made.
    std::unique_ptr<MessageBoxBase> create(const std::u16string& text, std::int32_t flags) override {
        EXPECT_EQ(flags, MessageBoxBase::kYesNo);
        if (!givesBoxes) return nullptr;
        auto box = std::make_unique<FakeBox>(log_, text);
        boxes.push_back(box.get());
        return box;
    }
    bool givesBoxes = true;
    // These are raw pointers, so only boxes that are still alive may be answered.
    std::vector<FakeBox*> boxes;  // every box made, the destroyed ones too

private:
    Log& log_;
};

class RecordingWindow final : public lumo::core::Window {
public:
    explicit RecordingWindow(Log& log) : Window(std::make_unique<NullWindowImpl>()), log_(log) {}
    void destroy() override { log_.push_back("window destroyed"); }

private:
    Log& log_;
};

// Records each reset and reports success or failure as resetWorks says.
class RecordingContexts final : public tov::ContextManager {
public:
    explicit RecordingContexts(Log& log) : log_(log) {}
    bool resetGame() override {
        log_.push_back("reset");
        return resetWorks;
    }
    bool resetWorks = true;

private:
    Log& log_;
};

class RecordingSender final : public tov::UserCmdSender {
public:
    explicit RecordingSender(Log& log) : log_(log) {}
    void onUserCmdFinished(tov::UserCmd* command, std::int32_t result) override {
        log_.push_back(narrow(command->getName()) + " finished " + std::to_string(result));
    }

private:
    Log& log_;
};

// Every fake writes to one shared log, so the tests see the order of events across the window,
// contexts, sender and boxes. The destructor drains messages so that no posted answer outlives the
// objects it targets.
class ConfirmationTest : public testing::Test {
protected:
    ~ConfirmationTest() override { drainMessages(); }
    // Drains first so posted answers are handled, then hands back the log and empties it.
    Log take() {
        drainMessages();
        return std::exchange(log_, {});
    }

    // The log is declared first because every member after it holds a reference to it. The
    // commands come last, after what they use.
    Log log_;
    FakeBoxes boxes_{log_};
    std::shared_ptr<RecordingWindow> window_ = std::make_shared<RecordingWindow>(log_);
    RecordingContexts contexts_{log_};
    RecordingSender sender_{log_};
    tov::UserCmdExit exit_{window_, &boxes_};
    tov::UserCmdRestart restart_{&contexts_, &boxes_};
};

TEST_F(ConfirmationTest, AnswersDecideWhatHappens) {
    struct Case {
        const char* what;
        tov::UserCmd* command;
        std::int32_t answer;
        Log expected;
    };
    // Exit answered Yes destroys the window before reporting 1. A box closed without a button
    // (kNone) counts like No and reports 0. Restart answered Yes resets before reporting 1. In
    // every case the box is destroyed last.
    const Case cases[] = {
        {"Exit, Yes: the window goes before the finish", &exit_, MessageBoxBase::kResultYes,
         {"window destroyed", "Exit finished 1", "box destroyed"}},
        {"Exit, No", &exit_, MessageBoxBase::kResultNo, {"Exit finished 0", "box destroyed"}},
        {"Exit, closed without a button", &exit_, MessageBoxBase::kNone, {"Exit finished 0", "box destroyed"}},
        {"Restart, Yes", &restart_, MessageBoxBase::kResultYes, {"reset", "Restart finished 1", "box destroyed"}},
        {"Restart, No", &restart_, MessageBoxBase::kResultNo, {"Restart finished 0", "box destroyed"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.command->start({}, &sender_)) << c.what;
        // Starting only shows the question; the command keeps running until an answer is
        // delivered.
        EXPECT_EQ(take(), (Log{"box shown"})) << c.what;
        EXPECT_TRUE(c.command->isRunning()) << c.what;
        boxes_.boxes.back()->answer(c.answer);
        EXPECT_EQ(take(), c.expected) << c.what;
        EXPECT_FALSE(c.command->isRunning()) << c.what;
    }
}

TEST_F(ConfirmationTest, TheQuestionsAreTranslated) {
    // Started without a sender; only the box texts are checked.
    exit_.start({});
    restart_.start({});
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_EQ(boxes_.boxes[0]->text, lumo::i18n::translate("Do you really want to exit the program?"));
    EXPECT_EQ(boxes_.boxes[1]->text, lumo::i18n::translate("Do you really want to restart the program?"));
}

// A second start of a command whose question is open is refused and makes no box, but another
// command may ask meanwhile. With no sender, no finished lines appear: Restart's No only destroys
// its box, and Exit's Yes destroys the window and then its box.
TEST_F(ConfirmationTest, ASecondStartWhileTheQuestionIsOpenIsRefused) {
    ASSERT_TRUE(exit_.start({}));
    EXPECT_FALSE(exit_.start({}));
    EXPECT_EQ(boxes_.boxes.size(), 1u);
    // Another command asks its own question meanwhile.
    EXPECT_TRUE(restart_.start({}));
    EXPECT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_EQ(take(), (Log{"box shown", "box shown"}));
    boxes_.boxes[1]->answer(MessageBoxBase::kResultNo);
    boxes_.boxes[0]->answer(MessageBoxBase::kResultYes);
    EXPECT_EQ(take(), (Log{"box destroyed", "window destroyed", "box destroyed"}));
}

// When the factory gives no box, start still succeeds, and the command finishes at once with 0.
TEST_F(ConfirmationTest, NoBoxFinishesAtOnceWithZero) {
    boxes_.givesBoxes = false;
    ASSERT_TRUE(exit_.start({}, &sender_));
    EXPECT_FALSE(exit_.isRunning());
    EXPECT_EQ(take(), (Log{"Exit finished 0"}));
}

// A failed reset writes one warning yet still reports 1. The second round with a working reset
// shows that the warning comes only from the failure.
TEST_F(ConfirmationTest, AFailedResetIsLoggedAndTheCommandStillFinishes) {
    const auto log = captureLog(u"ConfirmationTest", lumo::log::kLevelWarning);
    contexts_.resetWorks = false;
    restart_.start({}, &sender_);
    boxes_.boxes.back()->answer(MessageBoxBase::kResultYes);
    EXPECT_EQ(take(), (Log{"box shown", "reset", "Restart finished 1", "box destroyed"}));
    ASSERT_EQ(log->lines.size(), 1u);
    EXPECT_EQ(log->lines[0], lumo::i18n::translate("The game could not be started over."));

    log->lines.clear();
    contexts_.resetWorks = true;
    restart_.start({});
    boxes_.boxes.back()->answer(MessageBoxBase::kResultYes);
    take();
    EXPECT_TRUE(log->lines.empty());
}

// Local objects, so the command can be destroyed while an answer to it is still queued.
TEST_F(ConfirmationTest, DestroyingACommandClosesItsBoxWithoutAnAnswer) {
    Log log;
    FakeBoxes boxes(log);
    RecordingSender sender(log);
    auto window = std::make_shared<RecordingWindow>(log);
    auto command = std::make_unique<tov::UserCmdExit>(window, &boxes);
    command->start({}, &sender);
    FakeBox* box = boxes.boxes.back();
    // The result is set to Yes, so a delivered answer would have destroyed the window.
    box->result = MessageBoxBase::kResultYes;
    // The answer is on its way when the program ends.
    lumo::core::postMessage(new lumo::core::TemplateMemFunEventMessage<MessageBoxEvent>(
        lumo::core::MemFun1InvokerImpl<tov::UserCmdConfirmation, MessageBoxEvent>(
            command.get(), &tov::UserCmdConfirmation::onMessageBoxClosed),
        {0, MessageBoxBase::kResultYes}));
    command.reset();
    drainMessages();
    // Only the box's own lines appear: the queued answer neither destroyed the window nor reported
    // a finish.
    EXPECT_EQ(log, (Log{"box shown", "box destroyed"}));
}

// Text A, a wait of a minute, text B, the end.
class SkipWorld {
public:
    // The global timer tasks are reset on both construction and destruction, so wait timers from
    // one test never run in another.
    SkipWorld() {
        lumo::core::GlobalTimerTaskManager::getInstance()->resetForTesting();
        decoder.addExecutor(&wait);
        decoder.addExecutor(&text);
    }
    ~SkipWorld() { lumo::core::GlobalTimerTaskManager::getInstance()->resetForTesting(); }
    static std::vector<std::uint8_t> code() {
        CodeStream s;
        // The unit 'A', the wait command with an integer operand of 60000, the unit 'B', and the
        // end unit 26.
        s.unit('A').command(tov::WaitCmdExecutor::kWait).intOperand(0, 60000).end().unit('B').unit(26);
        return s.bytes;
    }
    void drain() { drainDecoder(decoder, *timer); }

    std::unique_ptr<tov::SecReader> reader =
        scenarioInMemory(ScenarioBuilder().codePages(932, 932, 1200).code(code()).build());
    tov::CpmCheckList marks{*reader};
    std::shared_ptr<tov::DecoderTimer> timer = std::make_shared<tov::DecoderTimer>();
    tov::Decoder decoder{nullptr, nullptr, reader.get(), timer};
    tov::WaitCmdExecutor wait{std::make_shared<tov::ExecSpeed>(marks)};
    MockCodeCmdExecutor text{{-1}};
    Log log;
    RecordingSender sender{log};
    tov::UserCmdSkipCommand skip{decoder};
};

// After the first drain the decoder sits in the wait with only A shown. Skipping ends the wait, so
// draining shows B, and the skip reports 1 and stops running.
TEST(SkipCommandTest, ATimedWaitIsCutShort) {
    SkipWorld world;
    world.decoder.start();
    world.drain();
    ASSERT_EQ(world.wait.state(), tov::WaitCmdExecutor::kWaiting);
    EXPECT_EQ(world.text.allText(), u"A");
    ASSERT_TRUE(world.skip.start({}, &world.sender));
    world.drain();
    EXPECT_EQ(world.text.allText(), u"AB");
    EXPECT_EQ(world.log, (Log{"SkipCommand finished 1"}));
    EXPECT_FALSE(world.skip.isRunning());
}

// With the decoder stopped, or running but not yet in a command, skipping just reports 1 and
// changes nothing.
TEST(SkipCommandTest, PlainCodeOrAStoppedDecoderOnlyFinishes) {
    SkipWorld stopped;
    ASSERT_TRUE(stopped.skip.start({}, &stopped.sender));
    EXPECT_EQ(stopped.decoder.state(), tov::Decoder::kStopped);
    EXPECT_EQ(stopped.log, (Log{"SkipCommand finished 1"}));

    SkipWorld running;
    running.decoder.start();
    ASSERT_EQ(running.decoder.state(), tov::Decoder::kRunning);
    ASSERT_TRUE(running.skip.start({}, &running.sender));
    EXPECT_EQ(running.log, (Log{"SkipCommand finished 1"}));
    EXPECT_EQ(running.text.log, Log{});
    // The drain that follows shows the request was not kept: the wait reached afterwards still
    // waits, with only A shown.
    running.drain();
    // The wait that comes next is not cut short by the earlier request.
    EXPECT_EQ(running.text.allText(), u"A");
    EXPECT_EQ(running.wait.state(), tov::WaitCmdExecutor::kWaiting);
}

}  // namespace
}  // namespace velmarin::test
