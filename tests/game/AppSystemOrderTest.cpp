// The system object as a whole, over a scenario without options: every list
// it registers with, in its order; the order in which destruction lets go of
// the services; every command code of the scenario language and the
// executor it reaches; and the steps that follow the chain.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "commands/CalcCmdExecutor.h"
#include "commands/DecoderCmdExecutor.h"
#include "commands/ExecSpeedCmdExecutor.h"
#include "commands/ImageResourceCmdExecutor.h"
#include "commands/InputStringCmdExecutorZaf.h"
#include "commands/ResourceCmdExecutor.h"
#include "commands/WaitCmdExecutor.h"
#include "engine/audio/AudioCmdExecutor.h"
#include "engine/context/ContextManager.h"
#include "engine/execspeed/ExecSpeed.h"
#include "engine/pause/ScenarioPauseState.h"
#include "engine/readmarks/CpmCheckList.h"
#include "engine/readmarks/ResourceReadCheckList.h"
#include "engine/settings/SettingItem.h"
#include "engine/settings/UserSettingManager.h"
#include "engine/usercmd/UserCmdManager.h"
#include "events/functional/FunctionalEventHandlerManager.h"
#include "events/keys/KeyCmdSender.h"
#include "events/layerevent/LayerEventCmdExecutor.h"
#include "events/manager/EventManager.h"
#include "events/manager/EventManagerCmdExecutor.h"
#include "events/timer/TimerManager.h"
#include "events/timerevent/TimerEventCmdExecutor.h"
#include "events/timerevent/TimerEventSource.h"
#include "events/usercmd/UserCmdCmdExecutor.h"
#include "events/usersetting/UserSettingCmdExecutor.h"
#include "game/AppSystem.h"
#include "game/stage/Stage.h"
#include "game/stage/StageCmdExecutor.h"
#include "layers/animation/DynamicLayerController.h"
#include "layers/area/GraphArea.h"
#include "layers/area/ScreenArea.h"
#include "layers/attributes/UserLayerAttributeManager.h"
#include "layers/camera/Camera3DManager.h"
#include "layers/commands/AdjustmentLayerCmdExecutor.h"
#include "layers/commands/AudioLayerCmdExecutor.h"
#include "layers/commands/Camera3DCmdExecutor.h"
#include "layers/commands/Camera3DLayerCmdExecutor.h"
#include "layers/commands/ColorLayerCmdExecutor.h"
#include "layers/commands/CompositeLayerCmdExecutor.h"
#include "layers/commands/DynamicLayerControllerCmdExecutor.h"
#include "layers/commands/GraphCmdExecutor.h"
#include "layers/commands/ImageLayerCmdExecutor.h"
#include "layers/commands/LayerBmpCaptureCmdExecutor.h"
#include "layers/commands/LayerCursorCmdExecutor.h"
#include "layers/commands/LayerManagerCmdExecutor.h"
#include "layers/commands/Mesh3DLayerCmdExecutor.h"
#include "layers/commands/MovieLayerCmdExecutor.h"
#include "layers/commands/ScreenCmdExecutor.h"
#include "layers/commands/TextLayerCmdExecutor.h"
#include "layers/commands/UserCmdLayerCmdExecutor.h"
#include "layers/commands/UserLayerAttributeCmdExecutor.h"
#include "layers/cursor/LayerCursorManager.h"
#include "layers/manager/LayerManager.h"
#include "media/manager/AudioManager.h"
#include "menus/mainmenu/UserCmdMainMenuZaf.h"
#include "save/commands/ContextCmdExecutor.h"
#include "save/features/ContextSummarizerRequiredFeatures.h"
#include "save/features/FeatureCmdExecutor.h"
#include "save/features/GameFeatureRequest.h"
#include "save/gate/UserSaveLoadProxy.h"
#include "save/summary/ContextSummarizerChapter.h"
#include "save/summary/ContextSummarizerComment.h"
#include "save/summary/ContextSummarizerDate.h"
#include "save/summary/ContextSummarizerTextArea.h"
#include "save/summary/ContextSummarizerThumbnail.h"
#include "save/usetime/UseTimeCounter.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/RandomGenerator.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/vars/VariableManager.h"
#include "screen/compo/ScreenInputComponent.h"
#include "screen/screen2d/Screen2DByWindow.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/MockCodeCmdExecutor.h"
#include "textpres/autoclick/AutoClickCmdExecutor.h"
#include "textpres/autoclick/AutoClickManager.h"
#include "textpres/choice/SelectCmdExecutor.h"
#include "textpres/click/ClickCmdExecutor.h"
#include "textpres/frames/FrameHiderCmdExecutor.h"
#include "textpres/history/MessageHistoryBuffer.h"
#include "textpres/history/MessageHistoryCmdExecutor.h"
#include "textpres/textarea/TextAreaLayer.h"
#include "textpres/textarea/TextAreaLayerCmdExecutor.h"
#include "textpres/textarea/TextAreaLayerSelector.h"
#include "toolkit/keys/KeyBindings.h"
#include "toolkit/keys/KeyCommand.h"

using gametest::OptionEntries;
using gametest::OptionNode;

namespace {

// Unlike the other fixtures, this one writes a scenario with no options at all instead of going
// through the shared option builder.
class AppSystemOrderTest : public gametest::SystemFixture {
protected:
    // A system object over a scenario without options, initialised.
    tov::AppSystem& startBare() {
        // Writes the bare scenario, then sets the application, opens the scenario reader and
        // initialises, in that order.
        gametest::scenarioBuilder().writeTo(scenarioPath());
        system_ = std::make_unique<tov::AppSystem>();
        system_->setApplication(&app_);
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in a
        // function returning void, not one returning a reference.
        EXPECT_TRUE(system_->openSecReader(gametest::u16(scenarioPath())));
        EXPECT_TRUE(system_->init());
        return *system_;
    }
};

// The services in the order the twelve layers create them, the hand-over
// receiver last.
const std::vector<std::string> kCreationOrder = {
    // Layer 1.
    "ContextManager",
    // Layer 2.
    "NativeFunctionManager", "PauseState", "ScenarioPauseState", "VariableManager", "Decoder",
    "ResourceReadCheckList", "DecoderCmdExecutor",
    // Layer 3.
    "Screen2DByWindow", "RandomGenerator", "CalcCmdExecutor", "ResourceCmdExecutor", "ImageResourceCmdExecutor",
    "FeatureMap", "GameFeatureRequest", "FeatureCmdExecutor", "ContextSummarizerRequiredFeatures",
    "MessageHistoryBuffer", "MessageHistoryCmdExecutor",
    // Layer 4.
    "UserCmdManager", "UserCmdCmdExecutor", "UserSettingManager", "UserSettingCmdExecutor",
    // Layer 5.
    "CpmCheckList", "ExecSpeed", "ExecSpeedCmdExecutor", "UserCmdFastForwardOn", "UserCmdFastForwardOnForced",
    "UserCmdFastForwardOnFastest", "UserCmdFastForwardOff", "UserCmdFastForwardOffExclusive",
    "UserCmdFastForwardToggle", "AudioPlayerSdl", "AudioManager", "AudioCmdExecutor", "MessageSpeed",
    "VirtualFontNameTable",
    // Layer 6.
    "Camera3DManager", "Camera3DCmdExecutor", "LayerManager", "LayerManagerCmdExecutor", "ImageEffector",
    "ScreenInputComponent", "ScreenComponentFliper", "ScreenArea", "GraphArea", "ScreenCmdExecutor",
    "GraphCmdExecutor", "TovFrameHider", "UserCmdHideFrames", "FrameHiderCmdExecutor", "UserLayerAttributeManager",
    "UserLayerAttributeCmdExecutor", "ImageLayerCmdExecutor", "ColorLayerCmdExecutor",
    // Layer 7.
    "AdjustmentLayerCmdExecutor", "TextLayerCmdExecutor", "TextAreaLayer", "TextAreaLayerSelector",
    "TextWaitMarkManager", "TextAreaLayerCmdExecutor", "SelectCmdExecutor", "CompositeLayerCmdExecutor",
    "UserCmdLayerCmdExecutor", "MovieLayerCmdExecutor", "Mesh3DLayerCmdExecutor",
    // Layer 8.
    "Camera3DLayerCmdExecutor", "AudioLayerCmdExecutor", "DynamicLayerController",
    "DynamicLayerControllerCmdExecutor", "LayerCursorManager", "LayerCursorCmdExecutor", "ClickCmdExecutor",
    "AutoClickManager", "AutoClickCmdExecutor", "UserCmdAutoClickOn", "UserCmdAutoClickOff",
    "UserCmdAutoClickOffExclusive", "UserCmdAutoClickToggle", "InputStringCmdExecutorZaf",
    // Layer 9.
    "WaitCmdExecutor", "TimerManager", "TimerEventSource", "EventManager", "EventManagerCmdExecutor",
    "FunctionalEventHandlerManager", "LayerMouseEventSource", "LayerKeyEventSource",
    "LayerMouseFunctionalEventHandlerType", "LayerKeyFunctionalEventHandlerType",
    "LayerCmdKeyFunctionalEventHandlerType", "LayerEventCmdExecutor", "TimerFunctionalEventHandlerType",
    "TimerEventCmdExecutor", "ContextSummarizerChapter", "ContextSummarizerComment", "ContextSummarizerDate",
    // Layer 10.
    "ContextSummarizerThumbnail", "ContextSummarizerTextArea", "UseTimeCounter", "ContextSummarizerUseTime",
    "UserSaveLoadProxy", "ContextCmdExecutor", "SettingItemResumeOnStartup", "MessageBoxFactoryZaf",
    // Layer 11.
    "KeyCmdSender", "UserCmdMainMenuZaf", "UserCmdSkipCommand", "UserCmdSkipFeed", "UserCmdExit", "UserCmdRestart",
    "UserCmdRewind",
    // Layer 12.
    "UserCmdSaveLoad", "UserCmdSaveLoad", "UserCmdQuickSave", "UserCmdQuickLoad", "UserCmdConfigZaf",
    "UserCmdMsgHistZaf", "UserCmdReplayLastVoice", "ZafVirtualFontMapper", "Stage", "StageCmdExecutor",
    "LayerBmpCaptureCmdExecutor",
    // After the chain.
    "AppExternalCommandReceiver"};

// Compares every registration list against a fixed order, so inserting or moving a service
// anywhere shows up as a failure here.
TEST_F(AppSystemOrderTest, EveryListArrivesInItsOrder) {
    tov::AppSystem& system = startBare();
    // The names must match in count and order, including the two entries for UserCmdSaveLoad, one
    // for save and one for load.
    EXPECT_EQ(system.getServiceNames(), kCreationOrder);

    // The services whose parts are registered, not the services themselves.
    const auto variables = system.getVariableManager();
    const auto gate = system.getSaveLoadGate();
    const auto stage = system.getStage();
    ASSERT_NE(variables, nullptr);
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(stage, nullptr);

    // Some holders are parts of a service and not the service: the variable manager gives its game
    // context, and the save and load gate gives its save commands, its load commands and then
    // itself.
    const std::vector<tov::ContextHolder*> gameHolders = {
        system.getScenarioPauseState().get(),      // 1
        &variables->gameContext(),                 // 2
        system.getDecoder().get(),                 // 3
        system.getRandomGenerator().get(),         // 4
        system.getGameFeatureRequest().get(),      // 5
        system.getMessageHistoryBuffer().get(),    // 6
        system.getUserCmdCmdExecutor().get(),      // 7
        system.getExecSpeed().get(),               // 8
        system.getAudioManager().get(),            // 9
        system.getCamera3DManager().get(),         // 10
        system.getLayerManager().get(),            // 11
        system.getScreenArea().get(),              // 12
        system.getGraphArea().get(),               // 13
        system.getGraphCmdExecutor().get(),        // 14
        system.getFrameHiderCmdExecutor().get(),   // 15
        system.getUserLayerAttributeManager().get(),  // 16
        system.getTextArea().get(),                // 17
        system.getTextAreaSelector().get(),        // 18
        system.getSelectCmdExecutor().get(),       // 19
        system.getDynamicLayerController().get(),  // 20
        system.getLayerCursorManager().get(),      // 21
        system.getClickCmdExecutor().get(),        // 22
        system.getAutoClickManager().get(),        // 23
        system.getTimerManager().get(),            // 24
        system.getTimerEventSource().get(),        // 25
        system.getEventManager().get(),            // 26
        system.getFunctionalEventHandlerManager().get(),  // 27
        system.getChapterSummarizer().get(),       // 28
        &gate->saveCommands(),                     // 29
        &gate->loadCommands(),                     // 30
        gate.get(),                                // 31
        stage.get(),                               // 32
    };
    // Guards the literal list itself, so the exact comparison below can't pass on a shortened
    // list.
    ASSERT_EQ(gameHolders.size(), 32u);
    // A null getter would make the list compare equal only by chance, so every entry must be set.
    EXPECT_EQ(std::count(gameHolders.begin(), gameHolders.end(), nullptr), 0);
    EXPECT_EQ(system.getGameContextHolders(), gameHolders);

    // The system-wide holders are kept apart from the game holders: the variables' system context,
    // both read-check lists, the use-time counter and the stage's static information.
    const std::vector<tov::ContextHolder*> systemHolders = {
        &variables->systemContext(), system.getResourceReadCheckList().get(), system.getCpmCheckList().get(),
        system.getUseTimeCounter().get(), stage->staticInfo().get()};
    EXPECT_EQ(std::count(systemHolders.begin(), systemHolders.end(), nullptr), 0);
    EXPECT_EQ(system.getSystemContextHolders(), systemHolders);

    // The same seven summarizers the context test lists by name, here checked by identity and
    // order.
    const std::vector<tov::ContextSummarizer*> summarizers = {
        system.getRequiredFeaturesSummarizer().get(), system.getDateSummarizer().get(),
        system.getChapterSummarizer().get(),          system.getCommentSummarizer().get(),
        system.getThumbnailSummarizer().get(),        system.getTextAreaSummarizer().get(),
        system.getUseTimeSummarizer().get()};
    EXPECT_EQ(std::count(summarizers.begin(), summarizers.end(), nullptr), 0);
    EXPECT_EQ(system.getContextSummarizers(), summarizers);

    // Setting items arrive in the layer order shown in the trailing comments; layers that add no
    // items are simply absent.
    std::vector<std::u16string> itemIds;
    for (const auto& item : system.getUserSettingManager()->getItems()) itemIds.push_back(item->getId());
    EXPECT_EQ(itemIds, (std::vector<std::u16string>{
                           u"NoChangeDisplayMode", u"FitScreenInFullscreenMode", u"ScreenMode", u"WindowResizable",
                           u"UseGameController",                                            // layer 4
                           u"HideMouseCursor", u"SuppressScreenSaver", u"FastForwardAlways", u"FastForwardAuto",
                           u"FastForwardSpeed", u"UserMessageSpeed",                        // layer 5
                           u"VisualEffect",                                                 // layer 6
                           u"LayerCursorEnabled", u"AutoClickWait", u"AutoClickVoiceEnabled",  // layer 8
                           u"ResumeOnStartup"}));                                           // layer 10

    // Commands likewise come in layer order, each layer's commands in the order they were
    // registered.
    std::vector<std::u16string> commandNames;
    for (const auto& command : system.getUserCmdManager()->commands()) commandNames.push_back(command->getName());
    EXPECT_EQ(commandNames, (std::vector<std::u16string>{
                                u"FastForwardOn", u"FastForwardOnForced", u"FastForwardOnFastest", u"FastForwardOff",
                                u"FastForwardOffExclusive", u"FastForwardToggle",  // layer 5
                                u"HideFrames",                                     // layer 6
                                u"AutoClickOn", u"AutoClickOff", u"AutoClickOffExclusive",
                                u"AutoClickToggle",  // layer 8
                                u"MainMenu", u"SkipCommand", u"SkipFeed", u"Exit", u"Restart",
                                u"Rewind",  // layer 11
                                u"Save", u"Load", u"QuickSave", u"QuickLoad", u"Config", u"MessageHistory",
                                u"ReplayLastVoice"}));  // layer 12
}

// Checks that teardown releases services in exactly the reverse of creation, and that services
// hold nothing past the system's end.
TEST_F(AppSystemOrderTest, DestructionReleasesTheServicesInTheReverseOfTheirCreation) {
    tov::AppSystem& system = startBare();
    const std::vector<std::string> created = system.getServiceNames();
    ASSERT_EQ(created, kCreationOrder);
    std::vector<std::string> released;
    // The commands leave their manager as they go; the manager outlives them.
    std::weak_ptr<tov::UserCmdManager> commands = system.getUserCmdManager();
    std::size_t commandsLeftAtManagerRelease = 0;
    // Called with the name of each service as it is released, in release order.
    system.setServiceReleaseObserver([&](const std::string& name) {
        released.push_back(name);
        // By the time a command service is reported released, it must already have removed itself
        // from the manager, and the manager must still exist.
        if (name == "UserCmdSkipCommand") {
            const auto manager = commands.lock();
            ASSERT_NE(manager, nullptr);
            EXPECT_EQ(manager->findUserCmd(u"SkipCommand"), nullptr);
        }
        // UserCmdCmdExecutor is created right after UserCmdManager, so it is released just before
        // it; at that moment every command must already be gone.
        if (name == "UserCmdCmdExecutor") {
            const auto manager = commands.lock();
            ASSERT_NE(manager, nullptr);
            commandsLeftAtManagerRelease = manager->commands().size();
        }
    });
    // Keeps a copy of the scenario reader; a use count of 1 after the reset means the system and
    // all its services have let go of it.
    const std::shared_ptr<tov::SecReader> reader = system.getSecReader();
    system_.reset();

    // Reverse order: the hand-over receiver goes first and ContextManager last.
    EXPECT_EQ(released, std::vector<std::string>(created.rbegin(), created.rend()));
    EXPECT_EQ(commandsLeftAtManagerRelease, 0u);
    EXPECT_TRUE(commands.expired());
    // The scenario reader goes last, after every service that read it.
    EXPECT_EQ(reader.use_count(), 1);
}

TEST_F(AppSystemOrderTest, TheServicesAreWiredToWhatTheyAreGiven) {
    tov::AppSystem& system = startBare();
    // Camera 0 is the default camera of the screen from the start.
    const auto cameras = system.getCamera3DManager();
    // Camera 0 exists right after init and the camera manager's screen size follows the screen's.
    EXPECT_NE(cameras->getCamera(0), nullptr);
    EXPECT_EQ(cameras->screenWidth(), system.getScreen()->getWidth());
    EXPECT_EQ(cameras->screenHeight(), system.getScreen()->getHeight());
    EXPECT_EQ(system.getAudioManager()->player(), system.getAudioPlayer().get());

    // A click wait listens at the root of the component tree.
    const auto clicks = system.getClickCmdExecutor();
    const auto root = system.getScreenInputComponent();
    // A click wait adds the click executor as a listener; it must appear among both the
    // left-button and the key listeners at the root component.
    ASSERT_TRUE(clicks->beginWait(false));
    bool pressListener = false;
    // The loop's condition declares l, so it stops at the first index whose getter returns null.
    for (std::size_t i = 0; auto* l = root->getRoutedMouseListener(lumo::imagecompo::kMouseLeftButtonDownList, i); ++i)
        pressListener = pressListener || l == clicks.get();
    bool keyListener = false;
    for (std::size_t i = 0; auto* l = root->getKeyListener(i); ++i) keyListener = keyListener || l == clicks.get();
    EXPECT_TRUE(pressListener);
    EXPECT_TRUE(keyListener);
    clicks->endWait(false);
    // Automatic clicking hears the click waits.
    const auto autoClick = system.getAutoClickManager();
    // With automatic clicking on, starting a click wait moves it to counting down and ending the
    // wait returns it to idle.
    autoClick->setEnabled(true);
    ASSERT_TRUE(clicks->beginWait(false));
    EXPECT_EQ(autoClick->state(), tov::AutoClickManager::kCountdown);
    clicks->endWait(false);
    EXPECT_EQ(autoClick->state(), tov::AutoClickManager::kIdle);
    // Switched off again so the state doesn't carry into other checks.
    autoClick->setEnabled(false);

    // The stage works in the screen area over the layers and the text-area selector.
    EXPECT_EQ(system.getStage()->stageComponent(), system.getScreenArea().get());
    EXPECT_EQ(system.getStage()->layers(), system.getLayerManager().get());
    EXPECT_EQ(system.getStage()->selector(), system.getTextAreaSelector().get());

    // Every layer type is found by its name.
    for (const char* type : {"ImageLayer", "ColorLayer", "AdjustmentLayer", "TextLayer", "TextAreaLayer",
                             "CompositeLayer", "UserCmdLayer", "MovieLayer", "Mesh3DLayer", "Camera3DLayer",
                             "AudioLayer"})
        EXPECT_NE(system.getLayerManager()->createLayerByTypeName(type), nullptr) << type;

    // The exclusive way out of fast forward outranks the plain one.
    const auto commands = system.getUserCmdManager();
    const auto exclusiveOff = commands->findUserCmd(u"FastForwardOffExclusive");
    const auto plainOff = commands->findUserCmd(u"FastForwardOff");
    ASSERT_NE(exclusiveOff, nullptr);
    ASSERT_NE(plainOff, nullptr);
    // Priority 1 against 0 and the exclusive flag are what let the exclusive off command win over
    // the plain one.
    EXPECT_EQ(exclusiveOff->getPriority(), 1);
    EXPECT_TRUE(exclusiveOff->isExclusive());
    EXPECT_EQ(plainOff->getPriority(), 0);
    EXPECT_FALSE(plainOff->isExclusive());
}

// dynamic_cast of a null pointer also yields null, so a code with no executor fails every isA
// check.
template <class Executor>
bool isA(const tov::CodeCmdExecutor* executor) {
    return dynamic_cast<const Executor*>(executor) != nullptr;
}

// Walks every listed code range and then every other two-byte code, so a missing, extra or
// misrouted executor shows up with its code in hex.
TEST_F(AppSystemOrderTest, EveryCommandOfTheScenarioLanguageReachesItsExecutor) {
    tov::AppSystem& system = startBare();
    // Every code of the language, by ranges; the three codes the language
    // leaves free reach nothing, and neither does any code outside the ranges.
    using Reaches = bool (*)(const tov::CodeCmdExecutor*);
    const struct {
        std::int32_t first;
        std::int32_t last;
        // A null entry marks the codes inside the ranges that reach nothing, e.g. 0x19, 0x182 and
        // 0x1F2.
        Reaches reaches;  // null: no executor
    } ranges[] = {
        {tov::kTextRunCode, tov::kTextRunCode, isA<tov::TextAreaLayerCmdExecutor>},
        {0x01, 0x07, isA<tov::DecoderCmdExecutor>},
        {0x10, 0x18, isA<tov::CalcCmdExecutor>},
        {0x19, 0x19, nullptr},
        {0x1A, 0x1D, isA<tov::CalcCmdExecutor>},
        {0x2C, 0x2D, isA<tov::FeatureCmdExecutor>},
        {0x30, 0x32, isA<tov::ResourceCmdExecutor>},
        {0x34, 0x35, isA<tov::ImageResourceCmdExecutor>},
        {0x38, 0x3B, isA<tov::ExecSpeedCmdExecutor>},
        {0x3C, 0x3C, isA<tov::WaitCmdExecutor>},
        {0x40, 0x47, isA<tov::ContextCmdExecutor>},
        {0x50, 0x52, isA<tov::FrameHiderCmdExecutor>},
        {0x60, 0x63, isA<tov::ClickCmdExecutor>},
        {0x68, 0x6A, isA<tov::AutoClickCmdExecutor>},
        {0x70, 0x73, isA<tov::SelectCmdExecutor>},
        {0x80, 0x84, isA<tov::MessageHistoryCmdExecutor>},
        {0x90, 0x91, isA<tov::ScreenCmdExecutor>},
        {0xA0, 0xA8, isA<tov::GraphCmdExecutor>},
        {0xB0, 0xB1, isA<tov::UserCmdCmdExecutor>},
        {0xB8, 0xB9, isA<tov::UserSettingCmdExecutor>},
        {0xBC, 0xBD, isA<tov::UserLayerAttributeCmdExecutor>},
        {0xC0, 0xC2, isA<tov::Camera3DCmdExecutor>},
        {0xC4, 0xC5, isA<tov::Camera3DLayerCmdExecutor>},
        {0xE0, 0xE7, isA<tov::DynamicLayerControllerCmdExecutor>},
        {0xF0, 0xF2, isA<tov::MovieLayerCmdExecutor>},
        {0x100, 0x101, isA<tov::AudioLayerCmdExecutor>},
        {0x110, 0x119, isA<tov::AudioCmdExecutor>},
        {0x120, 0x124, isA<tov::TextLayerCmdExecutor>},
        {0x130, 0x131, isA<tov::CompositeLayerCmdExecutor>},
        {0x140, 0x141, isA<tov::UserCmdLayerCmdExecutor>},
        {0x150, 0x150, isA<tov::InputStringCmdExecutorZaf>},
        {0x170, 0x174, isA<tov::LayerManagerCmdExecutor>},
        {0x180, 0x181, isA<tov::ImageLayerCmdExecutor>},
        {0x182, 0x182, nullptr},
        {0x183, 0x18D, isA<tov::ImageLayerCmdExecutor>},
        {0x190, 0x191, isA<tov::ColorLayerCmdExecutor>},
        {0x194, 0x195, isA<tov::Mesh3DLayerCmdExecutor>},
        {0x1A0, 0x1A1, isA<tov::LayerCursorCmdExecutor>},
        {0x1B0, 0x1B3, isA<tov::EventManagerCmdExecutor>},
        {0x1C0, 0x1C2, isA<tov::LayerEventCmdExecutor>},
        {0x1D0, 0x1D4, isA<tov::TimerEventCmdExecutor>},
        {0x1E0, 0x1E1, isA<tov::AdjustmentLayerCmdExecutor>},
        {0x1F0, 0x1F1, isA<tov::TextAreaLayerCmdExecutor>},
        {0x1F2, 0x1F2, nullptr},
        {0x1F3, 0x21A, isA<tov::TextAreaLayerCmdExecutor>},
        {0x280, 0x28D, isA<tov5stage::StageCmdExecutor>},
        {0x2B0, 0x2B0, isA<tov5ext::LayerBmpCaptureCmdExecutor>},
    };
    const tov::Decoder& decoder = *system.getDecoder();
    for (const auto& range : ranges) {
        // Both ends are inclusive: the range 0x10 to 0x18 checks nine codes.
        for (std::int32_t code = range.first; code <= range.last; ++code) {
            const tov::CodeCmdExecutor* executor = decoder.getExecutor(code);
            if (range.reaches)
                EXPECT_TRUE(range.reaches(executor)) << std::hex << code;
            else
                EXPECT_EQ(executor, nullptr) << std::hex << code;
        }
    }
    // A command code is two bytes.
    for (std::int32_t code = 0; code <= 0xFFFF; ++code) {
        // Codes in the null ranges count as listed here, since the first loop has already checked
        // them.
        const bool listed = std::any_of(std::begin(ranges), std::end(ranges),
                                        [code](const auto& r) { return code >= r.first && code <= r.last; });
        if (!listed) {
            EXPECT_EQ(decoder.getExecutor(code), nullptr) << std::hex << code;
        }
    }
    // The executors the other services wait on are the very ones the decoder runs.
    EXPECT_EQ(decoder.getExecutor(0x60), system.getClickCmdExecutor().get());
    EXPECT_EQ(decoder.getExecutor(0x68), system.getAutoClickCmdExecutor().get());
    EXPECT_EQ(decoder.getExecutor(0x70), system.getSelectCmdExecutor().get());
    EXPECT_EQ(decoder.getExecutor(0xA0), system.getGraphCmdExecutor().get());
    EXPECT_EQ(decoder.getExecutor(0x50), system.getFrameHiderCmdExecutor().get());
    EXPECT_EQ(decoder.getExecutor(0x1F0), system.getTextAreaCmdExecutor().get());
}

TEST_F(AppSystemOrderTest, AnExecutorAddedLaterTakesTheCodesItClaims) {
    tov::AppSystem& system = startBare();
    tov::Decoder& decoder = *system.getDecoder();
    // A code of the bottom layer, one of the text areas and the text runs.
    velmarin::test::MockCodeCmdExecutor later({0x10, 0x1F3, tov::kTextRunCode});
    // Added after init, the new executor takes over the codes it claims from the executors
    // registered earlier.
    decoder.addExecutor(&later);
    for (const std::int32_t code : {0x10, 0x1F3, tov::kTextRunCode})
        EXPECT_EQ(decoder.getExecutor(code), &later) << std::hex << code;
    // The codes it does not claim stay with their executors.
    EXPECT_TRUE(isA<tov::CalcCmdExecutor>(decoder.getExecutor(0x11)));
    EXPECT_EQ(decoder.getExecutor(0x1F4), system.getTextAreaCmdExecutor().get());
    // The mock is a local of this test, so the system is destroyed first and never outlives an
    // executor it holds.
    system_.reset();
}

// The steps after the chain, seen through what each leaves behind: a step
// that stops init leaves everything after it undone.
TEST_F(AppSystemOrderTest, TheStepsAfterTheChainRunInTheirOrder) {
    // Sixteen bytes as one import entry that no native binds to, so the natives step fails.
    const std::string unknownNative(16, '\x42');
    const OptionNode menu = OptionNode::map({{"Items", OptionNode::tuple({OptionNode::text(u"Save")})}});
    // Which step is made to fail: none, the native binding, or the persistent data.
    enum Stop { kNone, kNatives, kPersistentData };
    const struct {
        const char* what;
        Stop stop;
    } cases[] = {{"every step passes", kNone}, {"the natives cannot be bound", kNatives},
                 {"the persistent data are refused", kPersistentData}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The main menu with a single item, Save, whose presence after init shows the last step
        // ran.
        OptionEntries options = {{"MainMenu", menu}};
        // Only the natives case adds the import entry.
        if (c.stop == kNatives) options.push_back({"IMPORT_FUNS", OptionNode::tuple({OptionNode::binary(unknownNative)})});
        // A stored binding, current once the user settings are read.
        velmarin::test::TempDir::makeFolder(config() + "/Maker");
        // Writes a stored binding of HideFrames to Ctrl+K in the settings file; it shows up as a
        // current binding only if the user-settings step runs.
        writeText(settingsFile(),
                  "Windows Registry Editor Version 5.00\n\n"
                  "[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game\\keybindings]\n"
                  "\"bind0\"=\"Scenario.HideFrames:Ctrl+K\"\n\n");
        // Empties the current bindings so a Ctrl+K binding can only come from this case's settings
        // file.
        lumo::zaf::KeyBindings::setCurrent(lumo::zaf::KeyBindings());
        tov::AppSystem& system = openSystem(gametest::gameOptions(options));
        // The player declines to go on over data that cannot be read.
        if (c.stop == kPersistentData) {
            // A damaged persistent-data file makes start-up ask the player, and the prompt answers
            // No, which stops init at that step.
            velmarin::test::TempDir::makeFolder(data() + "/Maker/Game");
            writeText(data() + "/Maker/Game/persists.cfg", "damaged");
            system.setStartUpPrompt([](const tov::StartUpBox&) { return tov::StartUpBox::Answer::No; });
        }
        // init succeeds only when no step is made to fail.
        EXPECT_EQ(system.init(), c.stop == kNone);

        // 2: the hand-over receiver, right after the chain.
        EXPECT_NE(system.getExternalCommandReceiver(), nullptr);
        // 3: the natives (the imports were bound), then the persistent data, then the first history point.
        EXPECT_EQ(system.isPersistentDataLoaded(), c.stop == kNone);
        // The first history point follows the persistent data, so a stop at either earlier step
        // leaves the history empty.
        EXPECT_EQ(system.getContextManager()->getHistory().size(), c.stop == kNone ? 1u : 0u);
        // 4: the user settings and the stored key bindings.
        EXPECT_EQ(system.isUserSettingsLoaded(), c.stop == kNone);
        const auto current = lumo::zaf::KeyBindings::getCurrent().getAllBindings();
        const bool bound = std::any_of(current.begin(), current.end(), [](const auto& binding) {
            return binding.first == u"Scenario.HideFrames" && binding.second.toString() == "Ctrl+K";
        });
        EXPECT_EQ(bound, c.stop == kNone);
        // 5: the exit is armed.
        EXPECT_EQ(system.isSaveOnExitArmed(), c.stop == kNone);
        EXPECT_EQ(system.isResumeArmed(), c.stop == kNone);
        // 7: the main menu's items, last.
        EXPECT_EQ(system.getMainMenuCommand()->getItems().size(), c.stop == kNone ? 1u : 0u);
        // Destroys this case's system before the next case writes its files and opens another.
        system_.reset();
    }
}

}  // namespace
