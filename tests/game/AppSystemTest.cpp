/*
 * Checks how AppSystem builds its parts from scenario options during init and what those parts do
 * afterwards. It covers the start-up error and timing logs, the fixed screen tree, the frame hider
 * and the main-loop fliper, the setting items, audio classes and virtual fonts, the message
 * history and config commands, and timers tied to the pause state. It also covers full-screen
 * values read from a stored settings file and where sounds are looked up. Most tests get a system
 * from the fixture's openSystem and call init before using any getter. Tests that build system_
 * themselves do so to act between opening the scenario and init, or between init and
 * startScenario, and reset system_ to tear it down.
 */
#include <gtest/gtest.h>

#include <optional>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "commands/CalcCmdExecutor.h"
#include "commands/DecoderCmdExecutor.h"
#include "commands/ExecSpeedCmdExecutor.h"
#include "commands/InputStringCmdExecutorZaf.h"
#include "commands/ImageResourceCmdExecutor.h"
#include "save/features/FeatureCmdExecutor.h"
#include "save/features/GameFeatureRequest.h"
#include "commands/ResourceCmdExecutor.h"
#include "commands/WaitCmdExecutor.h"
#include "engine/audio/AudioCmdExecutor.h"
#include "engine/execspeed/ExecSpeed.h"
#include "engine/pause/ScenarioPauseState.h"
#include "engine/readmarks/CpmCheckList.h"
#include "engine/readmarks/ResourceReadCheckList.h"
#include "engine/settings/SettingItem.h"
#include "engine/settings/UserSettingManager.h"
#include "engine/settings/VirtualFontNameTable.h"
#include "engine/context/ContextManager.h"
#include "engine/usercmd/UserCmdManager.h"
#include "events/functional/FunctionalEventHandlerManager.h"
#include "events/manager/EventManager.h"
#include "events/layerevent/LayerEventCmdExecutor.h"
#include "events/manager/EventManagerCmdExecutor.h"
#include "events/timer/TimerManager.h"
#include "events/timerevent/TimerEventCmdExecutor.h"
#include "events/timerevent/TimerEventSource.h"
#include "events/usercmd/UserCmdCmdExecutor.h"
#include "events/usersetting/UserSettingCmdExecutor.h"
#include "save/commands/ContextCmdExecutor.h"
#include "save/gate/UserSaveLoadProxy.h"
#include "game/AppSystem.h"
#include "platform/io/MemoryInputStream.h"
#include "toolkit/style/StyleSheetObjectFactory.h"
#include "toolkit/zssl/Parser.h"
#include "menus/fontmap/ZafVirtualFontMapper.h"
#include "game/stage/Stage.h"
#include "game/stage/StageCmdExecutor.h"
#include "layers/animation/DynamicLayerController.h"
#include "layers/attributes/UserLayerAttributeManager.h"
#include "layers/area/GraphArea.h"
#include "layers/area/ScreenArea.h"
#include "layers/camera/Camera3DManager.h"
#include "layers/color/ColorLayer.h"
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
#include "layers/cursor/LayerCursorManager.h"
#include "layers/commands/LayerManagerCmdExecutor.h"
#include "layers/commands/Mesh3DLayerCmdExecutor.h"
#include "layers/commands/MovieLayerCmdExecutor.h"
#include "layers/commands/UserCmdLayerCmdExecutor.h"
#include "layers/commands/ScreenCmdExecutor.h"
#include "layers/commands/TextLayerCmdExecutor.h"
#include "save/summary/ContextSummarizerChapter.h"
#include "save/usetime/UseTimeCounter.h"
#include "textpres/textarea/TextAreaLayer.h"
#include "textpres/textarea/TextAreaLayerCmdExecutor.h"
#include "textpres/textarea/TextAreaLayerSelector.h"
#include "textpres/waitmark/TextWaitMarkManager.h"
#include "layers/commands/UserLayerAttributeCmdExecutor.h"
#include "layers/manager/LayerManager.h"
#include "media/manager/AudioManager.h"
#include "media/player/AudioPlayerSdl.h"
#include "menus/config/ConfigWindowZaf.h"
#include "menus/config/FontSampleOptions.h"
#include "menus/config/TabHeader.h"
#include "menus/config/UserCmdConfigZaf.h"
#include "platform/core/MessageQueue.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/RandomGenerator.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/vars/VariableManager.h"
#include "screen/compo/ScreenComponentFliper.h"
#include "screen/compo/ScreenInputComponent.h"
#include "screen/screen2d/Screen2DByWindow.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/CodeStream.h"
#include "tests/support/LogCapture.h"
#include "engine/pause/PauseState.h"
#include "textpres/autoclick/AutoClickCmdExecutor.h"
#include "textpres/autoclick/AutoClickManager.h"
#include "textpres/choice/SelectCmdExecutor.h"
#include "textpres/click/ClickCmdExecutor.h"
#include "textpres/frames/ClickWaitWindow.h"
#include "textpres/frames/FrameHiderCmdExecutor.h"
#include "textpres/frames/TovFrameHider.h"
#include "textpres/history/MessageHistoryBuffer.h"
#include "textpres/history/MessageHistoryCmdExecutor.h"
#include "textpres/usercmd/UserCmdHideFrames.h"
#include "textpres/usercmd/UserCmdMsgHistZaf.h"

using gametest::OptionEntries;
using gametest::OptionNode;

namespace {

// Collects the setting item ids in the order the manager holds them. The order checks below
// therefore test registration order, not sorting.
std::vector<std::u16string> itemIds(const tov::AppSystem& system) {
    std::vector<std::u16string> ids;
    for (const auto& item : system.getUserSettingManager()->getItems()) ids.push_back(item->getId());
    return ids;
}

// Adds nothing to the shared fixture. Tests reach system_, app_, root_ and the path helpers
// directly.
class AppSystemTest : public gametest::SystemFixture {};

TEST_F(AppSystemTest, AFailingStartUpStepNamesItselfInTheLog) {
    // Sixteen identical bytes serve as an imported function name that the system cannot bind,
    // which makes the bindImportFunctions step fail.
    const std::string unknownNative(16, '\x42');
    const struct {
        const char* what;
        // When false, the application is cleared before init, so the main window step has nothing
        // to work with.
        bool withWindow;
        OptionEntries options;
        const char16_t* line;  // null: init succeeds and logs no error
    } cases[] = {
        {"every step passes", true, {}, nullptr},
        {"no main window", false, {}, u"Start-up step main window failed."},
        {"an unknown imported native", true,
         {{"IMPORT_FUNS", OptionNode::tuple({OptionNode::binary(unknownNative)})}},
         u"Start-up step bindImportFunctions failed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture is made for each case, so error lines from an earlier case cannot match
        // the last line of this one.
        const auto log = velmarin::test::captureLog(u"StartUpErrors", lumo::log::kLevelError);
        tov::AppSystem& system = openSystem(gametest::gameOptions(c.options));
        if (!c.withWindow) system.setApplication(nullptr);
        // init returns true exactly in the case where no error line is expected.
        EXPECT_EQ(system.init(), c.line == nullptr);
        // The step's own complaint, when it has one, comes first; the name last.
        if (c.line)
            EXPECT_EQ(log->lines.empty() ? std::u16string() : log->lines.back(), c.line);
        else
            EXPECT_TRUE(log->lines.empty());
        // The system is destroyed before the next case opens a new one, so each case starts from a
        // clean object.
        system_.reset();
    }
}

TEST_F(AppSystemTest, EachLayerLogsItsOwnTimeBottomUpUntilOneFails) {
    for (const bool withWindow : {true, false}) {
        SCOPED_TRACE(withWindow ? "every layer" : "no main window");
        // Only the StartUpTimes channel is captured. Lines from other channels never reach the
        // parser below.
        const auto log = velmarin::test::captureLog(u"StartUpTimes", 5);
        tov::AppSystem& system = openSystem(gametest::gameOptions({}));
        if (!withWindow) system.setApplication(nullptr);
        EXPECT_EQ(system.init(), withWindow);
        std::vector<int> layers;
        // Each timing line must start with the prefix, contain " took " and end in " us". The
        // number between the prefix and " took " is the layer, so "Start-up: layer 3 took 120 us"
        // gives 3.
        for (const std::u16string& line : log->lines) {
            const std::u16string prefix = u"Start-up: layer ";
            if (line.rfind(prefix, 0) != 0) continue;
            const std::size_t took = line.find(u" took ");
            ASSERT_NE(took, std::u16string::npos);
            EXPECT_EQ(line.substr(line.size() - 3), u" us");
            layers.push_back(std::stoi(std::string(line.begin() + prefix.size(), line.begin() + took)));
        }
        // Layer 3 needs the window: without one, only the two below it end.
        std::vector<int> expected = {1, 2};
        // With a window, all twelve layers report, in ascending order, with no gaps or repeats.
        if (withWindow) expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        EXPECT_EQ(layers, expected);
        system_.reset();
    }
}

// The system is built by hand here so the platform's participant count can be read after the
// scenario opens but before init adds anything.
TEST_F(AppSystemTest, TheScreenTreeHoldsTheFixedAreasAndTheFliperRunsLast) {
    gametest::scenarioBuilder().writeTo(scenarioPath());
    system_ = std::make_unique<tov::AppSystem>();
    system_->setApplication(&app_);
    ASSERT_TRUE(system_->openSecReader(gametest::u16(scenarioPath())));
    // The count taken before init lets the test isolate the single participant that init adds.
    const std::size_t platformParticipants = app_.getMainLoop().timeParticipants().size();
    ASSERT_TRUE(system_->init());
    tov::AppSystem& system = *system_;

    // Only the fixed layers -1, -2 and -3.
    const auto layers = system.getLayerManager();
    // layerIds lists the three fixed areas in the order graph, text, screen, while countLayers
    // reports zero. The fixed areas are therefore not counted as user layers.
    EXPECT_EQ(layers->layerIds(), (std::vector<std::int32_t>{tov::LayerManager::kGraphAreaId,
                                                             tov::LayerManager::kTextAreaId,
                                                             tov::LayerManager::kScreenAreaId}));
    EXPECT_EQ(layers->countLayers(), 0u);
    const auto screenArea = system.getScreenArea();
    const auto graphArea = system.getGraphArea();
    EXPECT_EQ(layers->findComponent(tov::LayerManager::kScreenAreaId), screenArea.get());
    EXPECT_EQ(layers->findComponent(tov::LayerManager::kGraphAreaId), graphArea.get());
    const auto textArea = system.getTextArea();
    ASSERT_NE(textArea, nullptr);
    EXPECT_EQ(layers->findComponent(tov::LayerManager::kTextAreaId), textArea.get());
    // The built-in text area hangs under the screen area at depth 0. It is also the layer the
    // selector currently has chosen.
    EXPECT_EQ(textArea->getParent(), screenArea.get());
    EXPECT_EQ(textArea->getDepth(), 0);
    EXPECT_EQ(system.getTextAreaSelector()->currentLayer(), textArea);
    // Wait marks go on the selected text area, the built-in one.
    const auto waitMarks = system.getTextWaitMarkManager();
    ASSERT_NE(waitMarks, nullptr);
    tov::TextWaitMarkSettings markSettings;
    // A single frame entry is enough to produce exactly one mark.
    markSettings.frames = {{-1, 100}};
    waitMarks->showMarks(markSettings, nullptr);
    ASSERT_EQ(waitMarks->marks().size(), 1u);
    EXPECT_EQ(waitMarks->marks()[0]->getParent(), textArea.get());
    // The marks are hidden again so that nothing left over touches the tree checks that follow.
    waitMarks->hideMarks();
    const auto root = system.getScreenInputComponent();
    EXPECT_EQ(screenArea->getParent(), root.get());
    EXPECT_EQ(graphArea->getParent(), screenArea.get());
    EXPECT_EQ(graphArea->getDepth(), tov::GraphArea::kDepth);
    // Focus passes from the input root to the screen area, which reports that it has focus.
    EXPECT_EQ(root->getFocusChild(), screenArea.get());
    EXPECT_TRUE(screenArea->hasFocus());
    // The screen area starts at the origin and takes the screen's full width and height.
    EXPECT_EQ(screenArea->getBounds(), (lumo::Rect{0, 0, system.getScreen()->getWidth(), system.getScreen()->getHeight()}));

    // The frames, the built-in text area the first of them.
    const auto* hider = dynamic_cast<const tov::TovFrameHider*>(system.getFrameHider().get());
    ASSERT_NE(hider, nullptr);
    // The hider's frame list holds only the built-in text area's component.
    EXPECT_EQ(hider->getFrames(), std::vector<lumo::imagecompo::Component*>{textArea->component()});
    const auto hideFrames = system.getHideFramesCmd();
    // The hide-frames command registered under "HideFrames" is the same object the system hands
    // out.
    EXPECT_EQ(system.getUserCmdManager()->findUserCmd(u"HideFrames"), hideFrames);
    EXPECT_TRUE(hideFrames->showsHint());

    // The fliper follows the platform's own participants, and leaves with the object.
    const auto& participants = app_.getMainLoop().timeParticipants();
    // init appends exactly one participant, the fliper, after all of the platform's own.
    ASSERT_EQ(participants.size(), platformParticipants + 1);
    EXPECT_NE(dynamic_cast<lumo::imagecompo::ScreenComponentFliper*>(participants.back()), nullptr);
    system_.reset();
    // Destroying the system removes the fliper, and the count returns to its value from before
    // init.
    EXPECT_EQ(app_.getMainLoop().timeParticipants().size(), platformParticipants);
}

TEST_F(AppSystemTest, AColourLayerWithOnlyAnIdFillsTheGraphArea) {
    using velmarin::test::CodeStream;
    auto builder = gametest::scenarioBuilder();
    // The four setArea operands 0, 0, 320 and 200 reappear below as the colour layer's bounds. The
    // create command gets only the layer id 5.
    builder.code(CodeStream()
                     .command(tov::GraphCmdExecutor::kSetArea).intOperand(0, 0).intOperand(1, 0).intOperand(2, 320)
                     .intOperand(3, 200).end()
                     .command(tov::ColorLayerCmdExecutor::kCreate).intOperand(0, 5).end()
                     .bytes);
    ASSERT_TRUE(startSystem(builder, app_));
    tov::Decoder* const decoder = system_->getDecoder().get();
    // The loop stops after 1000 passes at most, so a decoder that never stops fails the assertion
    // below instead of hanging the test.
    for (int pass = 0; pass < 1000 && decoder->state() != tov::Decoder::kStopped; ++pass) app_.getMainLoop().runPass();
    ASSERT_EQ(decoder->state(), tov::Decoder::kStopped);

    auto* layer = dynamic_cast<tov::ColorLayer*>(system_->getLayerManager()->findLayer(5).get());
    ASSERT_NE(layer, nullptr);
    // The layer is placed in the graph area and fills the rectangle set just before it.
    EXPECT_EQ(layer->getParent(), system_->getGraphArea().get());
    EXPECT_EQ(layer->getBounds(), (lumo::Rect{0, 0, 320, 200}));
    // The depth here is the negated layer id: id 5 gives depth -5.
    EXPECT_EQ(layer->getDepth(), -5);
    // Channels that were never given a value read 0, and the layer starts fully opaque at 255.
    for (const int channel : {tov::ColorLayer::kRed, tov::ColorLayer::kGreen, tov::ColorLayer::kBlue})
        EXPECT_EQ(layer->getProperty(channel), 0.0) << channel;
    EXPECT_EQ(layer->opacity(), 255);
    EXPECT_TRUE(layer->isOpaque());
    system_.reset();
}

TEST_F(AppSystemTest, TheScenarioDescribesItsOwnSettingsAudioClassesAndFonts) {
    // The helper appends Id, Title and Type after any extra fields. The Title is always "Title of
    // " plus the id.
    const auto item = [](const char16_t* id, const char16_t* type, OptionEntries extra = {}) {
        extra.push_back({"Id", OptionNode::text(id)});
        extra.push_back({"Title", OptionNode::text(std::u16string(u"Title of ") + id)});
        extra.push_back({"Type", OptionNode::text(type)});
        return OptionNode::map(std::move(extra));
    };
    const auto audioClass = [](OptionEntries entries) { return OptionNode::map(std::move(entries)); };
    // Besides the valid items B, A and C, the list holds D with a lone integer choice, E with a
    // lowercase type, an item with an empty id, a bare integer, and F without a Title. D, E and F
    // are asserted absent below.
    tov::AppSystem& system = openSystem(gametest::gameOptions(
        {{"SettingItemAny",
          OptionNode::map({{"Items",
                            OptionNode::tuple(
                                {item(u"B", u"IntBool", {{"Default", OptionNode::integer(1)}}),
                                 item(u"A", u"IntLinear",
                                      {{"Min", OptionNode::integer(-5)}, {"Max", OptionNode::integer(5)}}),
                                 item(u"C", u"IntChoice",
                                      {{"Choices", OptionNode::tuple({OptionNode::text(u"one"), OptionNode::integer(2),
                                                                      OptionNode::text(u"three")})}}),
                                 item(u"D", u"IntChoice", {{"Choices", OptionNode::tuple({OptionNode::integer(1)})}}),
                                 item(u"E", u"intbool"), item(u"", u"IntBool"), OptionNode::integer(7),
                                 OptionNode::map({{"Id", OptionNode::text(u"F")},
                                                  {"Type", OptionNode::text(u"IntBool")}})})}})},
         {"AudioClasses",
          OptionNode::tuple({audioClass({{"Id", OptionNode::integer(3)}, {"Parent", OptionNode::integer(3)}}),
                             audioClass({{"Id", OptionNode::integer(40)},
                                         {"Parent", OptionNode::integer(1)},
                                         {"Name", OptionNode::text(u"Beyond")}}),
                             audioClass({{"Id", OptionNode::integer(1)},
                                         {"Parent", OptionNode::integer(2)},
                                         {"Name", OptionNode::text(u"Voice")}}),
                             audioClass({{"Id", OptionNode::integer(2)}, {"Parent", OptionNode::integer(1)}}),
                             audioClass({{"Id", OptionNode::text(u"5")}, {"Name", OptionNode::text(u"Text id")}}),
                             OptionNode::integer(9)})},
         {"VirtualFontMappings",
          OptionNode::tuple({OptionNode::text(u"main:Main text:VARIABLE:MS Gothic"), OptionNode::integer(1),
                             OptionNode::text(u"odd:Odd:SLANTED:MS Gothic")})}}));
    ASSERT_TRUE(system.init());

    const std::vector<std::u16string> ids = itemIds(system);
    ASSERT_GE(ids.size(), 3u);
    // The scenario's items come first and keep their listed order B, A, C.
    EXPECT_EQ((std::vector<std::u16string>(ids.begin(), ids.begin() + 3)), (std::vector<std::u16string>{u"B", u"A", u"C"}));
    const auto settings = system.getUserSettingManager();
    EXPECT_EQ(settings->findItem(u"A")->getMin(), -5);
    EXPECT_EQ(settings->findItem(u"B")->getValue(), 1);
    const auto choice = settings->findItem(u"C");
    EXPECT_EQ(choice->getMax(), 0);  // one choice: reading stopped at the integer
    EXPECT_EQ(std::u16string(choice->getChoiceText(0)), u"one");
    // D, E and F produce no item. Neither the class with a text id nor class 40 gets an Enabled
    // item.
    for (const char16_t* absent : {u"D", u"E", u"F", u"AudioClass40Enabled", u"AudioClass5Enabled"})
        EXPECT_EQ(settings->findItem(absent), nullptr);
    // Class settings follow the speed items, before the message speed.
    const auto voice = std::find(ids.begin(), ids.end(), u"AudioClass1Enabled");
    ASSERT_NE(voice, ids.end());
    EXPECT_EQ(*(voice - 1), u"FastForwardSpeed");
    EXPECT_EQ(*(voice + 1), u"AudioClass1Volume");
    EXPECT_EQ(*(voice + 2), u"UserMessageSpeed");
    EXPECT_EQ(*(voice + 3), u"VirtualFontName_main");
    EXPECT_EQ(*(voice + 4), u"VisualEffect");
    EXPECT_EQ(*(voice + 5), u"LayerCursorEnabled");
    EXPECT_EQ(*(voice + 6), u"AutoClickWait");
    EXPECT_EQ(*(voice + 7), u"AutoClickVoiceEnabled");
    EXPECT_EQ(*(voice + 8), u"ResumeOnStartup");
    // The ninth step past "AudioClass1Enabled" being the end pins these nine ids as the tail of
    // the list.
    EXPECT_EQ(voice + 9, ids.end());

    const auto audio = system.getAudioManager();
    // Class 3 names itself as its parent and ends with parent -1.
    EXPECT_EQ(audio->audioClass(3)->parent, -1);
    EXPECT_EQ(audio->audioClass(1)->parent, 2);
    EXPECT_EQ(audio->audioClass(2)->parent, -1);  // 2 -> 1 would close a cycle
    EXPECT_EQ(system.getVirtualFontNameTable()->getTitle(u"main"), u"Main text");
    EXPECT_EQ(system.getVirtualFontNameTable()->getTitle(u"odd"), u"odd");  // unknown ids come back as they are
}

TEST_F(AppSystemTest, TheFontMapperFollowsTheVirtualFontsOfTheScenario) {
    // A sheet rule naming a renderer for the toolkit id "vfont-test".
    lumo::zaf::StyleSheet::getInstance().clear();
    const std::string_view rules =
        "ZafVirtualFontMapperEntry#vfont-test { text-renderer: TextRenderer { face: \"IPAPGothic\"; height: 14px; }; }";
    lumo::io::MemoryInputStream in(rules.data(), rules.data() + rules.size());
    lumo::zaf::StyleSheetObjectFactory factory(nullptr);
    lumo::zaf::zssl::ParseError error;
    ASSERT_TRUE(lumo::zaf::zssl::parse(in, &error, lumo::zaf::StyleSheet::getInstance(), factory)) << error.message;
    tov::AppSystem& system = openSystem(gametest::gameOptions(
        {{"VirtualFontMappings", OptionNode::tuple({OptionNode::text(u"main:Main text:VARIABLE:IPAMincho")})},
         {"ZafVirtualFontMappings",
          OptionNode::tuple({OptionNode::map({{"ZafId", OptionNode::text(u"vfont-test")},
                                              {"VirtualId", OptionNode::text(u"main")}})})}}));
    ASSERT_TRUE(system.init());
    const auto mapper = system.getZafVirtualFontMapper();
    ASSERT_NE(mapper, nullptr);
    // The one ZafVirtualFontMappings entry links the toolkit id to virtual id "main" and yields
    // one mapper entry.
    ASSERT_EQ(mapper->getEntries().size(), 1u);
    const auto renderer = mapper->getEntries()[0].textRenderer;
    EXPECT_EQ(renderer->getFontDesc().face, u"IPAMincho");
    // The player's choice of face reaches the renderer through the table.
    system.getVirtualFontNameTable()->setFontName(u"main", u"IPAGothic");
    // The pump delivers the table's change to the renderer; before that, the renderer's face is
    // not checked.
    lumo::core::MessagePump::getInstance()->process();
    EXPECT_EQ(renderer->getFontDesc().face, u"IPAGothic");
    lumo::zaf::StyleSheet::getInstance().clear();
}

TEST_F(AppSystemTest, TheMessageHistoryTakesItsOptionsFromTheScenario) {
    const auto historyOptions = [](std::int32_t copy) {
        return gametest::gameOptions({{"UserCmdMsgHist", OptionNode::map({{"CopyEnabled", OptionNode::integer(copy)},
                                                                          {"AudioVolume", OptionNode::integer(5000)},
                                                                          {"AudioObjectId", OptionNode::integer(7)},
                                                                          {"AudioClassId", OptionNode::integer(2)}})}});
    };
    // -3 is passed to show that a negative number still turns copying on.
    tov::AppSystem& system = openSystem(historyOptions(-3));
    ASSERT_TRUE(system.init());
    // init also creates a message box factory alongside the history command.
    EXPECT_NE(system.getMessageBoxFactory(), nullptr);
    const auto* command = dynamic_cast<const tov::UserCmdMsgHistZaf*>(
        system.getUserCmdManager()->findUserCmd(u"MessageHistory").get());
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->options().copyEnabled);  // any value but 0
    EXPECT_EQ(command->options().audioVolume, 5000);
    EXPECT_EQ(command->options().audioObjectId, 7);
    EXPECT_EQ(command->options().audioClassId, 2);
}

TEST_F(AppSystemTest, TheScenarioTimersPauseAndResumeWithTheGame) {
    tov::AppSystem& system = openSystem(gametest::gameOptions({}));
    ASSERT_TRUE(system.init());
    const auto timers = system.getTimerManager();
    // The event manager registers the timer event source under "TIMER_EVENT".
    EXPECT_EQ(system.getEventManager()->findEventType("TIMER_EVENT"), system.getTimerEventSource().get());
    timers->createTimer(3, 1000, 0, false);
    timers->startTimer(3);
    // Each pause or resume is followed by a pump run, because the timer's state is only checked
    // after queued work is handled.
    system.getPauseState()->pause();
    lumo::core::MessagePump::getInstance()->process();
    EXPECT_TRUE(timers->findTimer(3)->isPaused());
    system.getPauseState()->resume();
    lumo::core::MessagePump::getInstance()->process();
    EXPECT_FALSE(timers->findTimer(3)->isPaused());
    // After resume the timer is running again, not merely unpaused.
    EXPECT_TRUE(timers->findTimer(3)->isRunning());
    // The timers are deleted so that none outlive the test.
    timers->deleteAllTimers();
}

TEST_F(AppSystemTest, ConfigOpensTheSettingsWindowOverTheScreenWhileTheGamePauses) {
    const OptionNode tabs = OptionNode::tuple({OptionNode::map(
        {{"Name", OptionNode::text(u"General")}, {"Type", OptionNode::text(u"General")}})});
    tov::AppSystem& system =
        openSystem(gametest::gameOptions({{"ConfigWindow", OptionNode::map({{"Tabs", tabs},
                                                                            {"FontSampleHeight", OptionNode::integer(20)}})}}));
    // The font sample options are process-wide values that init overwrites. They are saved first
    // and restored right after the check, so later tests see the old value.
    const tov::FontSampleOptions saved = tov::fontSampleOptions();
    ASSERT_TRUE(system.init());
    EXPECT_EQ(tov::fontSampleOptions().height, 20);
    tov::setFontSampleOptions(saved);
    const auto* config =
        dynamic_cast<const tov::UserCmdConfigZaf*>(system.getUserCmdManager()->findUserCmd(u"Config").get());
    ASSERT_NE(config, nullptr);
    ASSERT_TRUE(system.getUserCmdManager()->executeUserCmd(u"Config", {}));
    lumo::core::MessagePump::getInstance()->process();
    ASSERT_NE(config->getWindow(), nullptr);
    EXPECT_EQ(config->getWindow()->getParent(), system.getScreenInputComponent().get());
    // The one tab listed in the options becomes the header's only child.
    EXPECT_EQ(config->getWindow()->getTabHeader().getChildCount(), 1u);
    // As with save, the open window holds one pause, and closing it releases that pause.
    EXPECT_EQ(system.getPauseState()->pauseCount(), 1);
    config->getWindow()->close();
    lumo::core::MessagePump::getInstance()->process();
    EXPECT_EQ(config->getWindow(), nullptr);
    EXPECT_EQ(system.getPauseState()->pauseCount(), 0);
}

TEST_F(AppSystemTest, TheHideFramesHintFollowsTheScenarioOption) {
    const struct {
        const char* what;
        OptionEntries options;
        bool showsHint;
    } cases[] = {
        {"absent", {}, true},
        {"0", {{"FrameHiderMessageVisible", OptionNode::integer(0)}}, false},
        {"2", {{"FrameHiderMessageVisible", OptionNode::integer(2)}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tov::AppSystem& system = openSystem(gametest::gameOptions(c.options));
        ASSERT_TRUE(system.init());
        EXPECT_EQ(system.getHideFramesCmd()->showsHint(), c.showsHint);
    }
}

TEST_F(AppSystemTest, TheScenarioAndThePlayerHideTheBuiltInTextAreaTogether) {
    using velmarin::test::CodeStream;
    auto builder = gametest::scenarioBuilder();
    // The scenario's only command hides the frames.
    builder.code(CodeStream().command(tov::FrameHiderCmdExecutor::kHide).end().bytes);
    builder.writeTo(scenarioPath());
    system_ = std::make_unique<tov::AppSystem>();
    system_->setApplication(&app_);
    ASSERT_TRUE(system_->openSecReader(gametest::u16(scenarioPath())));
    ASSERT_TRUE(system_->init());
    const auto textArea = system_->getTextArea();
    // The text area is made visible before the scenario starts, so its hidden state afterwards
    // comes from the scenario's command.
    textArea->setVisible(true);
    ASSERT_TRUE(system_->startScenario());
    tov::Decoder* const decoder = system_->getDecoder().get();
    for (int pass = 0; pass < 1000 && decoder->state() != tov::Decoder::kStopped; ++pass) app_.getMainLoop().runPass();
    ASSERT_EQ(decoder->state(), tov::Decoder::kStopped);
    EXPECT_FALSE(textArea->isVisible());

    // The player's wait covers the screen and pauses the game; after the
    // click the scenario still holds the frames.
    const auto hideFrames = system_->getHideFramesCmd();
    // The player's hide-frames wait opens a window over the screen and pauses the game until the
    // window finishes.
    ASSERT_TRUE(hideFrames->start({}));
    ASSERT_NE(hideFrames->getWindow(), nullptr);
    EXPECT_EQ(hideFrames->getWindow()->getParent(), system_->getScreenInputComponent().get());
    EXPECT_TRUE(system_->getPauseState()->isPaused());
    hideFrames->getWindow()->finish();
    EXPECT_FALSE(hideFrames->isRunning());
    EXPECT_FALSE(system_->getPauseState()->isPaused());
    // After the player's wait ends, the text area stays hidden, because the scenario's hide still
    // holds. Only the executor's setFramesVisible shows it again.
    EXPECT_FALSE(textArea->isVisible());
    system_->getFrameHiderCmdExecutor()->setFramesVisible(true, true);
    EXPECT_TRUE(textArea->isVisible());
}

TEST_F(AppSystemTest, StoredFullScreenValuesApplyOnlyWhenComplete) {
    struct Case {
        const char* what;
        std::string stored;
        lumo::screen2d::FullscreenSettings expected;
    };
    lumo::screen2d::FullscreenSettings before;
    before.fullscreenWidth = 800;
    before.fullscreenHeight = 600;
    before.fullscreenStretchMethod = 2;
    // Each expected value is copied from `before` and then changed by the given lambda, so a case
    // lists only the fields it alters.
    const auto with = [&before](auto change) {
        lumo::screen2d::FullscreenSettings settings = before;
        change(settings);
        return settings;
    };
    // The values are hexadecimal dwords: 0x500 is 1280 and 0x400 is 1024, 0x20 is 32 and 0x3c is
    // 60. Width applies only together with a nonzero height. Bits and rate apply without a width.
    // A stretch method stored as text is ignored, while a dword 0 applies.
    const Case cases[] = {
        {"nothing stored", "", before},
        {"width without height", "\"FullscreenWidth\"=dword:00000500\n", before},
        {"width and height", "\"FullscreenWidth\"=dword:00000500\n\"FullscreenHeight\"=dword:00000400\n",
         with([](auto& s) {
             s.fullscreenWidth = 1280;
             s.fullscreenHeight = 1024;
         })},
        {"zero height", "\"FullscreenWidth\"=dword:00000500\n\"FullscreenHeight\"=dword:00000000\n", before},
        {"bits and rate", "\"FullscreenBits\"=dword:00000020\n\"FullscreenFreq\"=dword:0000003c\n",
         with([](auto& s) {
             s.fullscreenBitsPerPixel = 32;
             s.fullscreenRefreshRate = 60;
         })},
        {"stretch method 0", "\"FullscreenStretchMethod\"=dword:00000000\n",
         with([](auto& s) { s.fullscreenStretchMethod = 0; })},
        {"stretch method as text", "\"FullscreenStretchMethod\"=\"0\"\n", before},
    };
    tov::AppSystem& system = openSystem(gametest::gameOptions());
    velmarin::test::TempDir::makeFolder(config() + "/Maker");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings file is rewritten for each case, so values from an earlier case cannot
        // carry over.
        writeText(settingsFile(),
                  "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game]\n" + c.stored +
                      "\n");
        // Every case starts from the same `before` values, so anything that is not applied stays
        // at 800, 600 and 2.
        lumo::screen2d::FullscreenSettings settings = before;
        system.readFullscreenSettings(settings);
        EXPECT_EQ(settings, c.expected);
    }
}

TEST_F(AppSystemTest, TheSoundFolderIsResolvedInsideTheScenarioFolder) {
    velmarin::test::TempDir::makeFolder(root_.file("Sound"));
    writeText(root_.file("Sound/bell.wav"), "not played here");
    const auto playerOf = [](const tov::AppSystem& system) {
        return dynamic_cast<tov::AudioPlayerSdl*>(system.getAudioPlayer().get());
    };
    {
        // The folder is named "SOUND" and the file is asked for as "Bell.wav", yet the lookup
        // resolves to "Sound/bell.wav", so these names match without regard to case.
        tov::AppSystem& system = openSystem(gametest::gameOptions({{"AudioPath", OptionNode::text(u"SOUND")}}));
        ASSERT_TRUE(system.init());
        ASSERT_NE(playerOf(system), nullptr);
        EXPECT_EQ(playerOf(system)->resolvePath(u"Bell.wav"), gametest::u16(root_.file("Sound/bell.wav")));
    }
    // The capture starts only now, so the first system's init adds nothing to the one expected
    // warning.
    const auto log = velmarin::test::captureLog(u"GameWarnings", lumo::log::kLevelWarning);
    // "../Sound" leads out of the scenario folder. It gives one warning, and sounds are then
    // looked up beside the scenario.
    tov::AppSystem& system = openSystem(gametest::gameOptions({{"AudioPath", OptionNode::text(u"../Sound")}}));
    ASSERT_TRUE(system.init());
    ASSERT_EQ(log->lines.size(), 1u);
    EXPECT_EQ(log->lines[0], u"The sound folder ../Sound cannot be found.");
    // Sounds are then looked for beside the scenario, never outside its folder.
    EXPECT_EQ(playerOf(system)->resolvePath(u"game.sec5"), gametest::u16(scenarioPath()));
}

}  // namespace
