// Buttons that a scenario places, and layers with the scenario's mouse
// handlers, clicked as a player clicks them: the pointer moves onto the
// layer and the left button goes down and up in SDL's event queue for the
// game's window, and the main loop takes it from there (the platform's pump,
// the screen's input, the routed events, the button's command or the event
// manager's handler).

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/usercmd/UserCmd.h"
#include "engine/usercmd/UserCmdManager.h"
#include "events/layerevent/LayerEventCmdExecutor.h"
#include "events/layerevent/LayerMouseKind.h"
#include "events/manager/EventManager.h"
#include "events/manager/EventManagerCmdExecutor.h"
#include "game/AppSystem.h"
#include "commands/DecoderCmdExecutor.h"
#include "layers/color/ColorLayer.h"
#include "layers/commands/ColorLayerCmdExecutor.h"
#include "layers/commands/UserCmdLayerCmdExecutor.h"
#include "layers/manager/CommonLayerProperties.h"
#include "layers/image/ImageLayerProperties.h"
#include "layers/manager/LayerManager.h"
#include "layers/usercmd/UserCmdLayer.h"
#include "platform/core/MessageQueue.h"
#include "platform/text/TextEncoding.h"
#include "scenario/decoder/Decoder.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/GameWindowApp.h"
#include "tests/support/MainLoopRun.h"
#include "tests/support/ButtonPictures.h"
#include "tests/support/CodeStream.h"
#include "tests/support/ExecutorScenario.h"
#include "tests/support/SdlEventInput.h"
#include "textpres/click/ClickCmdExecutor.h"
#include "textpres/textarea/TextAreaLayerCmdExecutor.h"

namespace {

using velmarin::test::CodeStream;
using velmarin::test::OptionNode;
using velmarin::test::TypeNode;
using Text = tov::TextAreaLayerCmdExecutor;

constexpr std::uint32_t kCodePage = 932;
// The scenario's types: the string units are the fourth.
constexpr int kStringUnitType = 3;
constexpr std::uint16_t kGraphArea = 0xA0;
constexpr std::uint8_t kEnd = 26;

constexpr std::int32_t kButtonId = 300;
constexpr std::int32_t kButtonX = 100;
constexpr std::int32_t kButtonY = 100;
// Where a player clicks: the middle of the button's pictures.
constexpr int kClickX = kButtonX + velmarin::test::kButtonWidth / 2;
constexpr int kClickY = kButtonY + velmarin::test::kButtonHeight / 2;

constexpr auto kDeadline = std::chrono::seconds(20);

// Which of the button's two commands is bound: the first runs when the
// button goes down, the second when it comes up.
enum class Bound : std::uint8_t { kOnPress = 3, kOnRelease = 2 };

std::string wideString(const std::u16string& text) { return velmarin::test::wideStringConstant(text, kStringUnitType); }

// A button under the graph area at (kButtonX, kButtonY) bound to the command;
// `properties` gives layer properties as (index, value).
CodeStream& button(CodeStream& code, const std::u16string& command, Bound bound,
                   const std::vector<std::pair<int, std::int32_t>>& properties) {
    code.command(tov::UserCmdLayerCmdExecutor::kCreate)
        .intOperand(0, kButtonId)
        .intOperand(1, tov::LayerManager::kGraphAreaId)
        .operand(static_cast<std::uint8_t>(bound), wideString(command))
        .doubleOperand(16 + tov::imageprop::kX, kButtonX)
        .doubleOperand(16 + tov::imageprop::kY, kButtonY);
    for (const auto& [index, value] : properties) code.intOperand(static_cast<std::uint8_t>(16 + index), value);
    return code.end();
}

// Every state picture of the button.
std::vector<std::pair<int, std::int32_t>> statePictures() {
    std::vector<std::pair<int, std::int32_t>> properties;
    for (std::int32_t state = velmarin::test::kButtonNormal; state <= velmarin::test::kButtonDisabled; ++state)
        properties.push_back({tov::UserCmdLayer::kNormal + state, state});
    return properties;
}

// The graph area over the whole screen, the built-in text area along its
// bottom, away from the button.
CodeStream& stage(CodeStream& code) {
    code.command(kGraphArea).intOperand(0, 0).intOperand(1, 0).intOperand(2, 640).intOperand(3, 480).end();
    return code.command(Text::kReconfigure)
        .intOperand(2, 0).intOperand(3, 0).intOperand(4, 560).intOperand(5, 96)
        .doubleOperand(16 + tov::imageprop::kX, 40).doubleOperand(16 + tov::imageprop::kY, 350).end();
}

CodeStream& textRun(CodeStream& code, const std::u16string& text) {
    for (const char c : lumo::text::encodeFromWString(text.data(), text.data() + text.size(), kCodePage))
        code.unit(static_cast<std::uint8_t>(c));
    return code;
}

class ButtonClickTest : public gametest::SystemFixture {
protected:
    // Starts the scenario of this code over the button pictures (resources 0 to 5).
    void start(CodeStream code) {
        velmarin::test::writeButtonPictures(root_.path());
        velmarin::test::ScenarioBuilder builder;
        builder.codePages(kCodePage, kCodePage, 1200)
            .options(OptionNode::map(gametest::gameOptions()))
            .resources(velmarin::test::buttonResources())
            .types({{"i32", TypeNode::primitive(2)},
                    {"Game", TypeNode::record({{"x", TypeNode::reference(0)}})},
                    {"System", TypeNode::record({{"y", TypeNode::reference(0)}})},
                    {"u16", TypeNode::primitive(1)}})
            .variables(1, 2)
            .code(code.unit(kEnd).bytes);
        ASSERT_TRUE(startSystem(builder, windowApp_));
    }
    void TearDown() override { system_.reset(); }

    // Runs the main loop until the condition holds; false at the deadline.
    bool runUntil(const std::function<bool()>& condition) {
        return velmarin::test::runMainLoopUntil(windowApp_.getMainLoop(),
                                                std::chrono::steady_clock::now() + kDeadline, condition);
    }
    void click(int x, int y) {
        velmarin::test::pushMotionEvent(windowApp_.windowId(), x, y);
        velmarin::test::pushButtonEvent(windowApp_.windowId(), true, SDL_BUTTON_LEFT, 1, x, y);
        velmarin::test::pushButtonEvent(windowApp_.windowId(), false, SDL_BUTTON_LEFT, 1, x, y);
    }
    // Both clicks wait in SDL's queue together, so one pass of the main loop
    // routes all four actions before any of them is delivered.
    void doubleClick(int x, int y) {
        click(x, y);
        velmarin::test::pushButtonEvent(windowApp_.windowId(), true, SDL_BUTTON_LEFT, 2, x, y);
        velmarin::test::pushButtonEvent(windowApp_.windowId(), false, SDL_BUTTON_LEFT, 2, x, y);
    }
    // The game variable x, which the handlers below count in.
    std::int32_t counted() const {
        ystvm::RefTarget target{system_->getVariableManager()->gameVariables().get(), 0,
                                system_->getVariableManager()->gameVariables()->type().get()};
        target.selectRecordMember(0);
        return target.int32Ptr().load();
    }

    tov::Decoder& decoder() const { return *system_->getDecoder(); }
    std::shared_ptr<tov::ManagedLayer> findButton() const { return system_->getLayerManager()->findLayer(kButtonId); }
    bool waitsForClick() const {
        return decoder().state() == tov::Decoder::kExecuting &&
               decoder().runningCode() == tov::ClickCmdExecutor::kWaitClick;
    }

    // The system (the fixture's) runs in this application's window.
    gametest::WindowApp windowApp_;
};

// A button whose own command runs the scenario's next steps at once, and one
// of those steps erases the button: the button goes while its press or
// release handler still runs. A row for every command a button can run that
// frees the button under it (one that runs steps, loads a game or starts the
// scenario over) goes here.
struct SelfErasingCase {
    const char16_t* command;
    Bound bound;
};

class SelfErasingButtonTest : public ButtonClickTest, public testing::WithParamInterface<SelfErasingCase> {};

TEST_P(SelfErasingButtonTest, ItsHandlerOutlivesTheStepsItsCommandRan) {
    const SelfErasingCase& c = GetParam();
    CodeStream code;
    stage(code);
    // Half a second a character: the line is still being typed when the player clicks.
    code.command(Text::kPushSpeed).intOperand(1, 500).end();
    button(code, c.command, c.bound, statePictures());
    textRun(code, u"次の行までとばします。");
    code.command(tov::UserCmdLayerCmdExecutor::kRemove).intOperand(0, kButtonId).end();
    code.command(tov::ClickCmdExecutor::kWaitClick).end();
    start(std::move(code));

    ASSERT_TRUE(runUntil([&] { return decoder().isTextCommandRunning() && findButton() != nullptr; }));
    const std::weak_ptr<tov::ManagedLayer> clicked = findButton();
    ASSERT_TRUE(system_->getUserCmdManager()->findUserCmd(c.command));

    click(kClickX, kClickY);
    EXPECT_TRUE(runUntil([&] { return clicked.expired() && waitsForClick(); }))
        << "state " << decoder().state() << " code " << decoder().runningCode();
    EXPECT_EQ(findButton(), nullptr);
    EXPECT_FALSE(decoder().stoppedByFault());
}

INSTANTIATE_TEST_SUITE_P(Commands, SelfErasingButtonTest,
                         testing::Values(SelfErasingCase{u"SkipFeed", Bound::kOnPress},
                                         SelfErasingCase{u"SkipFeed", Bound::kOnRelease}),
                         [](const testing::TestParamInfo<SelfErasingCase>& info) {
                             std::string name;
                             for (const char16_t* p = info.param.command; *p; ++p) name += static_cast<char>(*p);
                             return name + (info.param.bound == Bound::kOnPress ? "OnPress" : "OnRelease");
                         });

// Handler code that adds one to the game variable x and returns.
std::int32_t countingHandler(CodeStream& code) {
    const std::string x = velmarin::test::gameVariableRef(0);
    const std::int32_t at = code.here();
    code.command(0x10).operand(5, x + "\n" + x + "\nLOAD_I32\nPUSH_I32 1\nADD_I32\nSTORE_I32").end();
    code.command(tov::DecoderCmdExecutor::kReturn).end();
    return at;
}

// A double click on a button whose release runs the steps that erase it,
// under the graph area's handler of left presses: the second press, routed
// with the first click, arrives after its button has gone. It leaves the
// layer beneath no event, since no point on the layer is left to report, and
// the handler still runs for the next press on the layer itself.
TEST_F(ButtonClickTest, ADoubleClickOnAButtonItsFirstClickErasesLeavesTheLayerBeneathWorking) {
    const auto scenario = [](std::int32_t handlerAt) {
        CodeStream code;
        stage(code);
        code.command(Text::kPushSpeed).intOperand(1, 500).end();
        code.command(tov::LayerEventCmdExecutor::kAddMouseHandler)
            .operand(1, "PUSH_CODE " + std::to_string(handlerAt))
            .intOperand(3, tov::LayerManager::kGraphAreaId)
            .intOperand(4, tov::kLayerMouseLeftDown)
            .end();
        button(code, u"SkipFeed", Bound::kOnRelease, statePictures());
        textRun(code, u"次の行までとばします。");
        code.command(tov::UserCmdLayerCmdExecutor::kRemove).intOperand(0, kButtonId).end();
        code.command(tov::EventManagerCmdExecutor::kEventLoop).end().unit(kEnd);
        const std::int32_t at = countingHandler(code);
        return std::make_pair(code, at);
    };
    start(scenario(scenario(0).second).first);
    const auto events = system_->getEventManager();
    ASSERT_TRUE(runUntil([&] { return decoder().isTextCommandRunning() && findButton() != nullptr; }));
    ASSERT_EQ(events->handlers().size(), 1u);
    const std::weak_ptr<tov::ManagedLayer> clicked = findButton();

    doubleClick(kClickX, kClickY);
    EXPECT_TRUE(runUntil([&] {
        return clicked.expired() && events->state() == tov::EventManager::kWaiting &&
               lumo::core::MessageQueue::getInstance()->size() == 0;
    })) << "state " << events->state();
    EXPECT_EQ(counted(), 0);

    click(500, 50);
    EXPECT_TRUE(runUntil([&] { return counted() == 1 && events->state() == tov::EventManager::kWaiting; }))
        << counted();
    EXPECT_FALSE(decoder().stoppedByFault());
}

// A button that shows nothing but has a hit picture: invisible, it still
// takes the player's click where the hit picture lies.
TEST_F(ButtonClickTest, AButtonWithOnlyAHitPictureTakesClicksOverIt) {
    CodeStream code;
    stage(code);
    button(code, u"MessageHistory", Bound::kOnPress, {{tov::imageprop::kHitImage, velmarin::test::kButtonNormal}});
    code.command(tov::ClickCmdExecutor::kWaitClick).end();
    start(std::move(code));

    ASSERT_TRUE(runUntil([&] { return waitsForClick(); }));
    const auto history = system_->getUserCmdManager()->findUserCmd(u"MessageHistory");
    ASSERT_NE(history, nullptr);
    ASSERT_FALSE(history->isRunning());
    click(kClickX, kClickY);
    EXPECT_TRUE(runUntil([&] { return history->isRunning(); })) << "the click did not reach the button";
    // A click that reached the click wait would have ended the scenario.
    EXPECT_NE(decoder().state(), tov::Decoder::kStopped);
}

// A scenario that handles left presses on colour layer 5, made to take the
// mouse, in its event loop:
// the handler, a subroutine of the loop, counts in the game variable x.
TEST_F(ButtonClickTest, ALayerMouseHandlerRunsForAClickOnTheLayersPixelsOnly) {
    constexpr std::int32_t kLayer = 5;
    const auto scenario = [](std::int32_t handlerAt) {
        CodeStream code;
        stage(code);
        code.command(tov::ColorLayerCmdExecutor::kCreate)
            .intOperand(0, kLayer)
            .doubleOperand(16 + tov::imageprop::kX, 200)
            .doubleOperand(16 + tov::imageprop::kY, 100)
            .intOperand(16 + tov::ColorLayer::kWidth, 50)
            .intOperand(16 + tov::ColorLayer::kHeight, 40)
            .intOperand(2, 0xC03020)
            .intOperand(16 + tov::kPropMouseEnabled, 1)
            .intOperand(16 + tov::kPropMouseTransparent, 0)
            .end();
        code.command(tov::LayerEventCmdExecutor::kAddMouseHandler)
            .operand(1, "PUSH_CODE " + std::to_string(handlerAt))
            .intOperand(3, kLayer)
            .intOperand(4, tov::kLayerMouseLeftDown)
            .end();
        code.command(tov::EventManagerCmdExecutor::kEventLoop).end().unit(kEnd);
        const std::int32_t at = countingHandler(code);
        return std::make_pair(code, at);
    };
    const std::int32_t handlerAt = scenario(0).second;
    start(scenario(handlerAt).first);
    const auto events = system_->getEventManager();
    ASSERT_TRUE(runUntil([&] { return events->state() == tov::EventManager::kWaiting; }));
    ASSERT_EQ(events->handlers().size(), 1u);
    const auto clicks = [this] { return counted(); };
    // Beside the layer, on the graph area: nothing.
    click(190, 120);
    const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    runUntil([&] { return std::chrono::steady_clock::now() > settled; });
    EXPECT_EQ(clicks(), 0);
    click(225, 120);
    EXPECT_TRUE(runUntil([&] { return clicks() == 1; }));
    EXPECT_TRUE(runUntil([&] { return events->state() == tov::EventManager::kWaiting; }));
    EXPECT_FALSE(decoder().stoppedByFault());
}

}  // namespace
