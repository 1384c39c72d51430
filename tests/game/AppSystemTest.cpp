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

std::vector<std::u16string> itemIds(const tov::AppSystem& system) {
    std::vector<std::u16string> ids;
    for (const auto& item : system.getUserSettingManager()->getItems()) ids.push_back(item->getId());
    return ids;
}

std::vector<std::u16string> commandNames(const tov::AppSystem& system) {
    std::vector<std::u16string> names;
    for (const auto& command : system.getUserCmdManager()->commands()) names.push_back(command->getName());
    return names;
}

class AppSystemTest : public gametest::SystemFixture {};

TEST_F(AppSystemTest, ServicesAreCreatedRegisteredAndReleasedInTheirOrder) {
    // A scenario without options.
    gametest::scenarioBuilder().writeTo(scenarioPath());
    system_ = std::make_unique<tov::AppSystem>();
    system_->setApplication(&app_);
    ASSERT_TRUE(system_->openSecReader(gametest::u16(scenarioPath())));
    ASSERT_TRUE(system_->init());
    tov::AppSystem& system = *system_;

    EXPECT_EQ(system.getServiceNames(),
              (std::vector<std::string>{
                  "ContextManager", "NativeFunctionManager", "PauseState", "ScenarioPauseState", "VariableManager", "Decoder",
                  "ResourceReadCheckList", "DecoderCmdExecutor", "Screen2DByWindow", "RandomGenerator",
                  "CalcCmdExecutor", "ResourceCmdExecutor", "ImageResourceCmdExecutor", "FeatureMap",
                  "GameFeatureRequest", "FeatureCmdExecutor", "ContextSummarizerRequiredFeatures",
                  "MessageHistoryBuffer", "MessageHistoryCmdExecutor", "UserCmdManager", "UserCmdCmdExecutor",
                  "UserSettingManager", "UserSettingCmdExecutor", "CpmCheckList", "ExecSpeed",
                  "ExecSpeedCmdExecutor",
                  "UserCmdFastForwardOn", "UserCmdFastForwardOnForced", "UserCmdFastForwardOnFastest", "UserCmdFastForwardOff",
                  "UserCmdFastForwardOffExclusive", "UserCmdFastForwardToggle", "AudioPlayerSdl", "AudioManager",
                  "AudioCmdExecutor", "MessageSpeed", "VirtualFontNameTable", "Camera3DManager", "Camera3DCmdExecutor",
                  "LayerManager", "LayerManagerCmdExecutor", "ImageEffector", "ScreenInputComponent",
                  "ScreenComponentFliper", "ScreenArea", "GraphArea", "ScreenCmdExecutor", "GraphCmdExecutor",
                  "TovFrameHider", "UserCmdHideFrames", "FrameHiderCmdExecutor",
                  "UserLayerAttributeManager", "UserLayerAttributeCmdExecutor", "ImageLayerCmdExecutor",
                  "ColorLayerCmdExecutor", "AdjustmentLayerCmdExecutor",
                  "TextLayerCmdExecutor", "TextAreaLayer", "TextAreaLayerSelector", "TextWaitMarkManager",
                  "TextAreaLayerCmdExecutor", "SelectCmdExecutor",
                  "CompositeLayerCmdExecutor", "UserCmdLayerCmdExecutor", "MovieLayerCmdExecutor",
                  "Mesh3DLayerCmdExecutor", "Camera3DLayerCmdExecutor", "AudioLayerCmdExecutor",
                  "DynamicLayerController", "DynamicLayerControllerCmdExecutor", "LayerCursorManager",
                  "LayerCursorCmdExecutor", "ClickCmdExecutor", "AutoClickManager", "AutoClickCmdExecutor",
                  "UserCmdAutoClickOn", "UserCmdAutoClickOff", "UserCmdAutoClickOffExclusive", "UserCmdAutoClickToggle",
                  "InputStringCmdExecutorZaf", "WaitCmdExecutor", "TimerManager", "TimerEventSource", "EventManager",
                  "EventManagerCmdExecutor", "FunctionalEventHandlerManager", "LayerMouseEventSource",
                  "LayerKeyEventSource", "LayerEventCmdExecutor", "LayerMouseFunctionalEventHandlerType",
                  "LayerKeyFunctionalEventHandlerType", "LayerCmdKeyFunctionalEventHandlerType",
                  "TimerFunctionalEventHandlerType",
                  "TimerEventCmdExecutor", "ContextSummarizerChapter",
                  "ContextSummarizerComment", "ContextSummarizerDate", "ContextSummarizerThumbnail",
                  "ContextSummarizerTextArea", "UseTimeCounter", "ContextSummarizerUseTime",
                  "UserSaveLoadProxy", "ContextCmdExecutor", "SettingItemResumeOnStartup",
                  "MessageBoxFactoryZaf", "KeyCmdSender", "UserCmdMainMenuZaf", "UserCmdSkipCommand", "UserCmdSkipFeed", "UserCmdExit",
                  "UserCmdRestart", "UserCmdRewind", "UserCmdSaveLoad", "UserCmdSaveLoad", "UserCmdQuickSave",
                  "UserCmdQuickLoad", "UserCmdConfigZaf", "UserCmdMsgHistZaf", "UserCmdReplayLastVoice",
                  "ZafVirtualFontMapper", "Stage", "StageCmdExecutor", "LayerBmpCaptureCmdExecutor",
                  "AppExternalCommandReceiver"}));

    const std::vector<tov::ContextHolder*> gameHolders = {
        system.getScenarioPauseState().get(), &system.getVariableManager()->gameContext(),
        system.getDecoder().get(),            system.getRandomGenerator().get(),
        system.getGameFeatureRequest().get(),
        system.getMessageHistoryBuffer().get(), system.getUserCmdCmdExecutor().get(),
        system.getExecSpeed().get(),  system.getAudioManager().get(),
        system.getCamera3DManager().get(),    system.getLayerManager().get(),
        system.getScreenArea().get(),         system.getGraphArea().get(),
        system.getGraphCmdExecutor().get(),   system.getFrameHiderCmdExecutor().get(),
        system.getUserLayerAttributeManager().get(),
        system.getTextArea().get(),           system.getTextAreaSelector().get(),
        system.getSelectCmdExecutor().get(),
        system.getDynamicLayerController().get(), system.getLayerCursorManager().get(),
        system.getClickCmdExecutor().get(), system.getAutoClickManager().get(),
        system.getTimerManager().get(), system.getTimerEventSource().get(),
        system.getEventManager().get(), system.getFunctionalEventHandlerManager().get(),
        system.getChapterSummarizer().get(), &system.getSaveLoadGate()->saveCommands(),
        &system.getSaveLoadGate()->loadCommands(), system.getSaveLoadGate().get(), system.getStage().get()};
    EXPECT_EQ(system.getGameContextHolders(), gameHolders);
    // Camera 0 is the default camera of the screen from the start.
    const auto cameras = system.getCamera3DManager();
    ASSERT_NE(cameras->getCamera(0), nullptr);
    EXPECT_EQ(cameras->screenWidth(), system.getScreen()->getWidth());
    EXPECT_EQ(cameras->screenHeight(), system.getScreen()->getHeight());
    const std::vector<tov::ContextHolder*> systemHolders = {&system.getVariableManager()->systemContext(),
                                                            system.getResourceReadCheckList().get(),
                                                            system.getCpmCheckList().get(),
                                                            system.getUseTimeCounter().get(),
                                                            system.getStage()->staticInfo().get()};
    EXPECT_EQ(system.getSystemContextHolders(), systemHolders);

    EXPECT_EQ(itemIds(system),
              (std::vector<std::u16string>{u"NoChangeDisplayMode", u"FitScreenInFullscreenMode", u"ScreenMode",
                                           u"WindowResizable", u"UseGameController", u"HideMouseCursor",
                                           u"SuppressScreenSaver", u"FastForwardAlways", u"FastForwardAuto",
                                           u"FastForwardSpeed", u"UserMessageSpeed", u"VisualEffect",
                                           u"LayerCursorEnabled", u"AutoClickWait", u"AutoClickVoiceEnabled",
                                           u"ResumeOnStartup"}));
    EXPECT_EQ(commandNames(system),
              (std::vector<std::u16string>{u"FastForwardOn", u"FastForwardOnForced", u"FastForwardOnFastest",
                                           u"FastForwardOff", u"FastForwardOffExclusive", u"FastForwardToggle",
                                           u"HideFrames", u"AutoClickOn", u"AutoClickOff", u"AutoClickOffExclusive",
                                           u"AutoClickToggle", u"MainMenu", u"SkipCommand", u"SkipFeed", u"Exit", u"Restart",
                                           u"Rewind", u"Save", u"Load", u"QuickSave", u"QuickLoad", u"Config", u"MessageHistory",
                                           u"ReplayLastVoice"}));
    const tov::UserCmd& off = *system.getUserCmdManager()->findUserCmd(u"FastForwardOffExclusive");
    EXPECT_EQ(off.getPriority(), 1);
    EXPECT_TRUE(off.isExclusive());
    EXPECT_FALSE(system.getUserCmdManager()->findUserCmd(u"FastForwardOff")->isExclusive());

    auto decoder = system.getDecoder();
    EXPECT_NE(dynamic_cast<tov::DecoderCmdExecutor*>(decoder->getExecutor(tov::DecoderCmdExecutor::kCall)), nullptr);
    EXPECT_NE(dynamic_cast<tov::AudioCmdExecutor*>(decoder->getExecutor(tov::AudioCmdExecutor::kPlay)), nullptr);
    EXPECT_NE(dynamic_cast<tov::CalcCmdExecutor*>(decoder->getExecutor(0x10)), nullptr);
    EXPECT_NE(dynamic_cast<tov::ResourceCmdExecutor*>(decoder->getExecutor(0x32)), nullptr);
    EXPECT_NE(dynamic_cast<tov::ImageResourceCmdExecutor*>(decoder->getExecutor(0x35)), nullptr);
    EXPECT_NE(dynamic_cast<tov::WaitCmdExecutor*>(decoder->getExecutor(0x3C)), nullptr);
    for (std::int32_t code = tov::ExecSpeedCmdExecutor::kSetSkipEnabled; code <= tov::ExecSpeedCmdExecutor::kGetTextRead;
         ++code)
        EXPECT_NE(dynamic_cast<tov::ExecSpeedCmdExecutor*>(decoder->getExecutor(code)), nullptr) << code;
    for (std::int32_t code : {tov::LayerCursorCmdExecutor::kSet, tov::LayerCursorCmdExecutor::kClear})
        EXPECT_NE(dynamic_cast<tov::LayerCursorCmdExecutor*>(decoder->getExecutor(code)), nullptr) << code;
    for (std::int32_t code :
         {tov::UserLayerAttributeCmdExecutor::kBind, tov::UserLayerAttributeCmdExecutor::kUnbindLayer})
        EXPECT_NE(dynamic_cast<tov::UserLayerAttributeCmdExecutor*>(decoder->getExecutor(code)), nullptr) << code;
    for (std::int32_t code = tov::ClickCmdExecutor::kWaitClick; code <= tov::ClickCmdExecutor::kSetTargets; ++code)
        EXPECT_EQ(decoder->getExecutor(code), system.getClickCmdExecutor().get()) << code;
    for (std::int32_t code : {tov::AutoClickCmdExecutor::kSetVoiceChannels, tov::AutoClickCmdExecutor::kTurnOff,
                               tov::AutoClickCmdExecutor::kSetWaitMarks})
        EXPECT_EQ(decoder->getExecutor(code), system.getAutoClickCmdExecutor().get()) << code;
    for (std::int32_t code = tov::SelectCmdExecutor::kWaitChoice; code <= tov::SelectCmdExecutor::kSetPlacement;
         ++code)
        EXPECT_EQ(decoder->getExecutor(code), system.getSelectCmdExecutor().get()) << code;
    {
        // A click wait listens at the root of the component tree.
        const auto clicks = system.getClickCmdExecutor();
        const auto root = system.getScreenInputComponent();
        ASSERT_TRUE(clicks->beginWait(false));
        bool pressListener = false;
        constexpr auto kPresses = lumo::imagecompo::kMouseLeftButtonDownList;
        for (std::size_t i = 0; auto* l = root->getRoutedMouseListener(kPresses, i); ++i)
            pressListener = pressListener || l == clicks.get();
        bool keyListener = false;
        for (std::size_t i = 0; auto* l = root->getKeyListener(i); ++i) keyListener = keyListener || l == clicks.get();
        EXPECT_TRUE(pressListener && keyListener);
        clicks->endWait(false);
        // Automatic clicking hears the click waits.
        const auto autoClick = system.getAutoClickManager();
        autoClick->setEnabled(true);
        ASSERT_TRUE(clicks->beginWait(false));
        EXPECT_EQ(autoClick->state(), tov::AutoClickManager::kCountdown);
        clicks->endWait(false);
        EXPECT_EQ(autoClick->state(), tov::AutoClickManager::kIdle);
        autoClick->setEnabled(false);
    }
    EXPECT_NE(dynamic_cast<tov::InputStringCmdExecutorZaf*>(
                  decoder->getExecutor(tov::InputStringCmdExecutorZaf::kInputString)),
              nullptr);
    EXPECT_NE(dynamic_cast<tov::MessageHistoryCmdExecutor*>(
                  decoder->getExecutor(tov::MessageHistoryCmdExecutor::kAddHistoryPoint)),
              nullptr);
    EXPECT_NE(dynamic_cast<tov::LayerManagerCmdExecutor*>(decoder->getExecutor(tov::LayerManagerCmdExecutor::kCreate)),
              nullptr);
    EXPECT_NE(dynamic_cast<tov::Camera3DCmdExecutor*>(decoder->getExecutor(tov::Camera3DCmdExecutor::kSetCamera)),
              nullptr);
    EXPECT_NE(dynamic_cast<tov::Mesh3DLayerCmdExecutor*>(decoder->getExecutor(tov::Mesh3DLayerCmdExecutor::kCreate)),
              nullptr);
    for (std::int32_t code = tov::TextLayerCmdExecutor::kCreate; code <= tov::TextLayerCmdExecutor::kSetLayout; ++code)
        EXPECT_NE(dynamic_cast<tov::TextLayerCmdExecutor*>(decoder->getExecutor(code)), nullptr) << code;
    EXPECT_NE(system.getLayerManager()->createLayerByTypeName("TextLayer"), nullptr);
    EXPECT_NE(system.getLayerManager()->createLayerByTypeName("TextAreaLayer"), nullptr);
    for (const std::int32_t code : {tov::kTextRunCode, tov::TextAreaLayerCmdExecutor::kAppendValues,
                                    tov::TextAreaLayerCmdExecutor::kClearAll})
        EXPECT_EQ(decoder->getExecutor(code), system.getTextAreaCmdExecutor().get()) << code;
    EXPECT_NE(
        dynamic_cast<tov::Camera3DLayerCmdExecutor*>(decoder->getExecutor(tov::Camera3DLayerCmdExecutor::kCreate)),
        nullptr);
    EXPECT_NE(dynamic_cast<tov::AdjustmentLayerCmdExecutor*>(
                  decoder->getExecutor(tov::AdjustmentLayerCmdExecutor::kCreate)),
              nullptr);
    EXPECT_NE(dynamic_cast<tov::CompositeLayerCmdExecutor*>(
                  decoder->getExecutor(tov::CompositeLayerCmdExecutor::kModify)),
              nullptr);
    EXPECT_NE(system.getLayerManager()->createLayerByTypeName("AdjustmentLayer"), nullptr);
    EXPECT_NE(system.getLayerManager()->createLayerByTypeName("CompositeLayer"), nullptr);
    EXPECT_NE(system.getLayerManager()->createLayerByTypeName("Mesh3DLayer"), nullptr);
    EXPECT_NE(system.getLayerManager()->createLayerByTypeName("Camera3DLayer"), nullptr);
    EXPECT_NE(dynamic_cast<tov::MovieLayerCmdExecutor*>(decoder->getExecutor(tov::MovieLayerCmdExecutor::kWait)),
              nullptr);
    EXPECT_NE(system.getLayerManager()->createLayerByTypeName("MovieLayer"), nullptr);
    EXPECT_NE(dynamic_cast<tov::UserCmdLayerCmdExecutor*>(
                  decoder->getExecutor(tov::UserCmdLayerCmdExecutor::kRemove)),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<tov::UserCmdLayer>(
                  system.getLayerManager()->createLayerByTypeName("UserCmdLayer")),
              nullptr);
    EXPECT_NE(dynamic_cast<tov::AudioLayerCmdExecutor*>(decoder->getExecutor(tov::AudioLayerCmdExecutor::kCreate)),
              nullptr);
    EXPECT_NE(system.getLayerManager()->createLayerByTypeName("AudioLayer"), nullptr);
    EXPECT_NE(dynamic_cast<tov::ImageLayerCmdExecutor*>(decoder->getExecutor(tov::ImageLayerCmdExecutor::kCreate)),
              nullptr);
    EXPECT_NE(system.getLayerManager()->createLayerByTypeName("ImageLayer"), nullptr);
    EXPECT_NE(dynamic_cast<tov::ColorLayerCmdExecutor*>(decoder->getExecutor(tov::ColorLayerCmdExecutor::kCreate)),
              nullptr);
    EXPECT_NE(system.getLayerManager()->createLayerByTypeName("ColorLayer"), nullptr);
    EXPECT_NE(dynamic_cast<tov::DynamicLayerControllerCmdExecutor*>(
                  decoder->getExecutor(tov::DynamicLayerControllerCmdExecutor::kWait)),
              nullptr);
    EXPECT_EQ(system.getStage()->stageComponent(), system.getScreenArea().get());
    EXPECT_EQ(system.getStage()->layers(), system.getLayerManager().get());
    EXPECT_EQ(system.getStage()->selector(), system.getTextAreaSelector().get());
    for (std::int32_t code = tov5stage::StageCmdExecutor::kSetLayerIdForName;
         code <= tov5stage::StageCmdExecutor::kResetStaticInfo; ++code)
        EXPECT_NE(dynamic_cast<tov5stage::StageCmdExecutor*>(decoder->getExecutor(code)), nullptr) << code;
    EXPECT_NE(dynamic_cast<tov5ext::LayerBmpCaptureCmdExecutor*>(
                  decoder->getExecutor(tov5ext::LayerBmpCaptureCmdExecutor::kCapture)),
              nullptr);
    EXPECT_EQ(system.getAudioManager()->player(), system.getAudioPlayer().get());
    EXPECT_TRUE(system.isUserSettingsLoaded());
    EXPECT_TRUE(system.isSaveOnExitArmed());
    EXPECT_TRUE(system.isResumeArmed());
    // The persistent data were read (there were none yet), so the exit writes them.
    EXPECT_TRUE(system.isPersistentDataLoaded());

    // Everything the object held goes with it; the services below outlive those above them
    // (ServiceStackTest), and the commands leave the manager before they go.
    std::weak_ptr<tov::Decoder> weakDecoder = decoder;
    std::weak_ptr<tov::UserCmdManager> commands = system.getUserCmdManager();
    std::weak_ptr<tov::AudioManager> audio = system.getAudioManager();
    const std::shared_ptr<tov::SecReader> reader = system.getSecReader();
    decoder.reset();
    system_.reset();
    EXPECT_TRUE(weakDecoder.expired());
    EXPECT_TRUE(commands.expired());
    EXPECT_TRUE(audio.expired());
    EXPECT_EQ(reader.use_count(), 1);
}

template <class Executor>
bool isA(const tov::CodeCmdExecutor* executor) {
    return dynamic_cast<const Executor*>(executor) != nullptr;
}

TEST_F(AppSystemTest, EveryCommandOfTheScenarioLanguageReachesItsExecutor) {
    gametest::scenarioBuilder().writeTo(scenarioPath());
    system_ = std::make_unique<tov::AppSystem>();
    system_->setApplication(&app_);
    ASSERT_TRUE(system_->openSecReader(gametest::u16(scenarioPath())));
    ASSERT_TRUE(system_->init());
    // The codes built so far, by ranges; the three codes the language leaves
    // free reach nothing, and so does every code outside the ranges (those of
    // the commands not built yet among them), so a new command needs its row.
    using Reaches = bool (*)(const tov::CodeCmdExecutor*);
    const struct {
        std::int32_t first;
        std::int32_t last;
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
    const tov::Decoder& decoder = *system_->getDecoder();
    for (const auto& range : ranges) {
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
        const bool listed = std::any_of(std::begin(ranges), std::end(ranges),
                                        [code](const auto& r) { return code >= r.first && code <= r.last; });
        if (!listed) {
            EXPECT_EQ(decoder.getExecutor(code), nullptr) << std::hex << code;
        }
    }
    // The waiting executors are the very ones the other services were given.
    EXPECT_EQ(decoder.getExecutor(0x60), system_->getClickCmdExecutor().get());
    EXPECT_EQ(decoder.getExecutor(0x70), system_->getSelectCmdExecutor().get());
    EXPECT_EQ(decoder.getExecutor(0x68), system_->getAutoClickCmdExecutor().get());
}

TEST_F(AppSystemTest, AFailingStartUpStepNamesItselfInTheLog) {
    const std::string unknownNative(16, '\x42');
    const struct {
        const char* what;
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
        const auto log = velmarin::test::captureLog(u"StartUpErrors", lumo::log::kLevelError);
        tov::AppSystem& system = openSystem(gametest::gameOptions(c.options));
        if (!c.withWindow) system.setApplication(nullptr);
        EXPECT_EQ(system.init(), c.line == nullptr);
        // The step's own complaint, when it has one, comes first; the name last.
        if (c.line)
            EXPECT_EQ(log->lines.empty() ? std::u16string() : log->lines.back(), c.line);
        else
            EXPECT_TRUE(log->lines.empty());
        system_.reset();
    }
}

TEST_F(AppSystemTest, EachLayerLogsItsOwnTimeBottomUpUntilOneFails) {
    for (const bool withWindow : {true, false}) {
        SCOPED_TRACE(withWindow ? "every layer" : "no main window");
        const auto log = velmarin::test::captureLog(u"StartUpTimes", 5);
        tov::AppSystem& system = openSystem(gametest::gameOptions({}));
        if (!withWindow) system.setApplication(nullptr);
        EXPECT_EQ(system.init(), withWindow);
        std::vector<int> layers;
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
        if (withWindow) expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        EXPECT_EQ(layers, expected);
        system_.reset();
    }
}

TEST_F(AppSystemTest, TheScreenTreeHoldsTheFixedAreasAndTheFliperRunsLast) {
    gametest::scenarioBuilder().writeTo(scenarioPath());
    system_ = std::make_unique<tov::AppSystem>();
    system_->setApplication(&app_);
    ASSERT_TRUE(system_->openSecReader(gametest::u16(scenarioPath())));
    const std::size_t platformParticipants = app_.getMainLoop().timeParticipants().size();
    ASSERT_TRUE(system_->init());
    tov::AppSystem& system = *system_;

    // Only the fixed layers -1, -2 and -3.
    const auto layers = system.getLayerManager();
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
    EXPECT_EQ(textArea->getParent(), screenArea.get());
    EXPECT_EQ(textArea->getDepth(), 0);
    EXPECT_EQ(system.getTextAreaSelector()->currentLayer(), textArea);
    // Wait marks go on the selected text area, the built-in one.
    const auto waitMarks = system.getTextWaitMarkManager();
    ASSERT_NE(waitMarks, nullptr);
    tov::TextWaitMarkSettings markSettings;
    markSettings.frames = {{-1, 100}};
    waitMarks->showMarks(markSettings, nullptr);
    ASSERT_EQ(waitMarks->marks().size(), 1u);
    EXPECT_EQ(waitMarks->marks()[0]->getParent(), textArea.get());
    waitMarks->hideMarks();
    const auto root = system.getScreenInputComponent();
    EXPECT_EQ(screenArea->getParent(), root.get());
    EXPECT_EQ(graphArea->getParent(), screenArea.get());
    EXPECT_EQ(graphArea->getDepth(), tov::GraphArea::kDepth);
    EXPECT_EQ(root->getFocusChild(), screenArea.get());
    EXPECT_TRUE(screenArea->hasFocus());
    EXPECT_EQ(screenArea->getBounds(), (lumo::Rect{0, 0, system.getScreen()->getWidth(), system.getScreen()->getHeight()}));

    tov::Decoder* const decoder = system.getDecoder().get();
    EXPECT_NE(dynamic_cast<tov::ScreenCmdExecutor*>(decoder->getExecutor(tov::ScreenCmdExecutor::kHide)), nullptr);
    EXPECT_NE(dynamic_cast<tov::GraphCmdExecutor*>(decoder->getExecutor(tov::GraphCmdExecutor::kShake)), nullptr);

    // The frame commands over the frames, the built-in text area the first of them.
    for (const std::int32_t code :
         {tov::FrameHiderCmdExecutor::kConfigure, tov::FrameHiderCmdExecutor::kShow, tov::FrameHiderCmdExecutor::kHide})
        EXPECT_EQ(decoder->getExecutor(code), system.getFrameHiderCmdExecutor().get()) << code;
    const auto* hider = dynamic_cast<const tov::TovFrameHider*>(system.getFrameHider().get());
    ASSERT_NE(hider, nullptr);
    EXPECT_EQ(hider->getFrames(), std::vector<lumo::imagecompo::Component*>{textArea->component()});
    const auto hideFrames = system.getHideFramesCmd();
    EXPECT_EQ(system.getUserCmdManager()->findUserCmd(u"HideFrames"), hideFrames);
    EXPECT_TRUE(hideFrames->showsHint());

    // The fliper follows the platform's own participants, and leaves with the object.
    const auto& participants = app_.getMainLoop().timeParticipants();
    ASSERT_EQ(participants.size(), platformParticipants + 1);
    EXPECT_NE(dynamic_cast<lumo::imagecompo::ScreenComponentFliper*>(participants.back()), nullptr);
    system_.reset();
    EXPECT_EQ(app_.getMainLoop().timeParticipants().size(), platformParticipants);
}

TEST_F(AppSystemTest, AColourLayerWithOnlyAnIdFillsTheGraphArea) {
    using velmarin::test::CodeStream;
    auto builder = gametest::scenarioBuilder();
    builder.code(CodeStream()
                     .command(tov::GraphCmdExecutor::kSetArea).intOperand(0, 0).intOperand(1, 0).intOperand(2, 320)
                     .intOperand(3, 200).end()
                     .command(tov::ColorLayerCmdExecutor::kCreate).intOperand(0, 5).end()
                     .bytes);
    builder.writeTo(scenarioPath());
    system_ = std::make_unique<tov::AppSystem>();
    system_->setApplication(&app_);
    ASSERT_TRUE(system_->openSecReader(gametest::u16(scenarioPath())));
    ASSERT_TRUE(system_->init());
    ASSERT_TRUE(system_->startScenario());
    tov::Decoder* const decoder = system_->getDecoder().get();
    for (int pass = 0; pass < 1000 && decoder->state() != tov::Decoder::kStopped; ++pass) app_.getMainLoop().runPass();
    ASSERT_EQ(decoder->state(), tov::Decoder::kStopped);

    auto* layer = dynamic_cast<tov::ColorLayer*>(system_->getLayerManager()->findLayer(5).get());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), system_->getGraphArea().get());
    EXPECT_EQ(layer->getBounds(), (lumo::Rect{0, 0, 320, 200}));
    EXPECT_EQ(layer->getDepth(), -5);
    for (const int channel : {tov::ColorLayer::kRed, tov::ColorLayer::kGreen, tov::ColorLayer::kBlue})
        EXPECT_EQ(layer->getProperty(channel), 0.0) << channel;
    EXPECT_EQ(layer->opacity(), 255);
    EXPECT_TRUE(layer->isOpaque());
    system_.reset();
}

TEST_F(AppSystemTest, TheScenarioDescribesItsOwnSettingsAudioClassesAndFonts) {
    const auto item = [](const char16_t* id, const char16_t* type, OptionEntries extra = {}) {
        extra.push_back({"Id", OptionNode::text(id)});
        extra.push_back({"Title", OptionNode::text(std::u16string(u"Title of ") + id)});
        extra.push_back({"Type", OptionNode::text(type)});
        return OptionNode::map(std::move(extra));
    };
    const auto audioClass = [](OptionEntries entries) { return OptionNode::map(std::move(entries)); };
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
    EXPECT_EQ((std::vector<std::u16string>(ids.begin(), ids.begin() + 3)), (std::vector<std::u16string>{u"B", u"A", u"C"}));
    const auto settings = system.getUserSettingManager();
    EXPECT_EQ(settings->findItem(u"A")->getMin(), -5);
    EXPECT_EQ(settings->findItem(u"B")->getValue(), 1);
    const auto choice = settings->findItem(u"C");
    EXPECT_EQ(choice->getMax(), 0);  // one choice: reading stopped at the integer
    EXPECT_EQ(std::u16string(choice->getChoiceText(0)), u"one");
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
    EXPECT_EQ(voice + 9, ids.end());

    const auto audio = system.getAudioManager();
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
    ASSERT_EQ(mapper->getEntries().size(), 1u);
    const auto renderer = mapper->getEntries()[0].textRenderer;
    EXPECT_EQ(renderer->getFontDesc().face, u"IPAMincho");
    // The player's choice of face reaches the renderer through the table.
    system.getVirtualFontNameTable()->setFontName(u"main", u"IPAGothic");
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
    tov::AppSystem& system = openSystem(historyOptions(-3));
    ASSERT_TRUE(system.init());
    EXPECT_NE(system.getMessageBoxFactory(), nullptr);
    const auto* command = dynamic_cast<const tov::UserCmdMsgHistZaf*>(
        system.getUserCmdManager()->findUserCmd(u"MessageHistory").get());
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->options().copyEnabled);  // any value but 0
    EXPECT_EQ(command->options().audioVolume, 5000);
    EXPECT_EQ(command->options().audioObjectId, 7);
    EXPECT_EQ(command->options().audioClassId, 2);
}

TEST_F(AppSystemTest, TheRewindDepthSetsHowManyPointsAreKept) {
    struct Case {
        std::optional<std::int32_t> maxCount;
        std::int32_t limit;
    };
    for (const Case& c : {Case{5, 6}, Case{std::nullopt, 1}, Case{-5, 1}, Case{0, 1}}) {
        gametest::OptionEntries options = gametest::gameOptions();
        if (c.maxCount)
            options = gametest::gameOptions(
                {{"UserCmdRewind", OptionNode::map({{"MaxCount", OptionNode::integer(*c.maxCount)}})}});
        tov::AppSystem& system = openSystem(options);
        ASSERT_TRUE(system.init());
        EXPECT_EQ(system.getContextManager()->getHistoryLimit(), c.limit) << c.limit;
        EXPECT_NE(system.getUserCmdManager()->findUserCmd(u"Rewind"), nullptr);
        system_.reset();
    }
}

TEST_F(AppSystemTest, TheScenarioTimersPauseAndResumeWithTheGame) {
    tov::AppSystem& system = openSystem(gametest::gameOptions({}));
    ASSERT_TRUE(system.init());
    const auto timers = system.getTimerManager();
    EXPECT_EQ(system.getEventManager()->findEventType("TIMER_EVENT"), system.getTimerEventSource().get());
    timers->createTimer(3, 1000, 0, false);
    timers->startTimer(3);
    system.getPauseState()->pause();
    lumo::core::MessagePump::getInstance()->process();
    EXPECT_TRUE(timers->findTimer(3)->isPaused());
    system.getPauseState()->resume();
    lumo::core::MessagePump::getInstance()->process();
    EXPECT_FALSE(timers->findTimer(3)->isPaused());
    EXPECT_TRUE(timers->findTimer(3)->isRunning());
    timers->deleteAllTimers();
}

TEST_F(AppSystemTest, ConfigOpensTheSettingsWindowOverTheScreenWhileTheGamePauses) {
    const OptionNode tabs = OptionNode::tuple({OptionNode::map(
        {{"Name", OptionNode::text(u"General")}, {"Type", OptionNode::text(u"General")}})});
    tov::AppSystem& system =
        openSystem(gametest::gameOptions({{"ConfigWindow", OptionNode::map({{"Tabs", tabs},
                                                                            {"FontSampleHeight", OptionNode::integer(20)}})}}));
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
    EXPECT_EQ(config->getWindow()->getTabHeader().getChildCount(), 1u);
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
    builder.code(CodeStream().command(tov::FrameHiderCmdExecutor::kHide).end().bytes);
    builder.writeTo(scenarioPath());
    system_ = std::make_unique<tov::AppSystem>();
    system_->setApplication(&app_);
    ASSERT_TRUE(system_->openSecReader(gametest::u16(scenarioPath())));
    ASSERT_TRUE(system_->init());
    const auto textArea = system_->getTextArea();
    textArea->setVisible(true);
    ASSERT_TRUE(system_->startScenario());
    tov::Decoder* const decoder = system_->getDecoder().get();
    for (int pass = 0; pass < 1000 && decoder->state() != tov::Decoder::kStopped; ++pass) app_.getMainLoop().runPass();
    ASSERT_EQ(decoder->state(), tov::Decoder::kStopped);
    EXPECT_FALSE(textArea->isVisible());

    // The player's wait covers the screen and pauses the game; after the
    // click the scenario still holds the frames.
    const auto hideFrames = system_->getHideFramesCmd();
    ASSERT_TRUE(hideFrames->start({}));
    ASSERT_NE(hideFrames->getWindow(), nullptr);
    EXPECT_EQ(hideFrames->getWindow()->getParent(), system_->getScreenInputComponent().get());
    EXPECT_TRUE(system_->getPauseState()->isPaused());
    hideFrames->getWindow()->finish();
    EXPECT_FALSE(hideFrames->isRunning());
    EXPECT_FALSE(system_->getPauseState()->isPaused());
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
    const auto with = [&before](auto change) {
        lumo::screen2d::FullscreenSettings settings = before;
        change(settings);
        return settings;
    };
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
        writeText(settingsFile(),
                  "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Maker\\Game]\n" + c.stored +
                      "\n");
        lumo::screen2d::FullscreenSettings settings = before;
        system.readFullscreenSettings(settings);
        EXPECT_EQ(settings, c.expected);
    }
}

TEST_F(AppSystemTest, AnUnknownImportedNativeEndsInitAfterTheChainAndNothingIsWritten) {
    const std::array<std::uint8_t, 8> pauseRest = {0xA5, 0x58, 0xA1, 0x99, 0x85, 0x9F, 0xAB, 0x8D};
    const std::string known = tov::makeNativeKey(0x33116C1A, 0x5C57, 0x4D81, pauseRest);
    const std::string unknown(16, '\x42');
    {
        // With the seen-resource query and ImageResourceExists, registered by the resource layer, and the
        // text areas' reveal, registered with the text-area commands, and the fast-forward state, registered
        // with the execution speed.
        const std::string seen =
            tov::makeNativeKey(0xF481CDC6, 0xCB9D, 0x4B51, {0x89, 0xD7, 0x03, 0xF7, 0xF6, 0xB8, 0x44, 0xD7});
        const std::string imageExists =
            tov::makeNativeKey(0x1C609885, 0xBA7B, 0x4B03, {0xBA, 0xE7, 0x92, 0xFC, 0xCC, 0xE3, 0x84, 0xB3});
        const std::string textAreaReveal =
            tov::makeNativeKey(0x6E963730, 0x2D4C, 0x4A3A, {0x80, 0xA0, 0xCA, 0xC0, 0x2D, 0xA2, 0x94, 0xDE});
        const std::string fastForwarding =
            tov::makeNativeKey(0xB25A1C84, 0x8602, 0x4244, {0xB8, 0x84, 0x79, 0x61, 0x12, 0x6A, 0x32, 0xA5});
        tov::AppSystem& system = openSystem(gametest::gameOptions(
            {{"IMPORT_FUNS", OptionNode::tuple({OptionNode::binary(known), OptionNode::binary(seen),
                                                OptionNode::binary(imageExists),
                                                OptionNode::binary(textAreaReveal),
                                                OptionNode::binary(fastForwarding)})}}));
        EXPECT_TRUE(system.init());
        EXPECT_NE(system.getNativeFunctionManager()->nativeFunctionTable(), nullptr);
    }
    tov::AppSystem& system = openSystem(gametest::gameOptions(
        {{"IMPORT_FUNS", OptionNode::tuple({OptionNode::binary(known), OptionNode::binary(unknown)})}}));
    EXPECT_FALSE(system.init());
    EXPECT_NE(system.getAudioManager(), nullptr);  // the chain ran
    EXPECT_FALSE(system.isUserSettingsLoaded());
    EXPECT_FALSE(system.isSaveOnExitArmed());
    system.shutdown();
    system_.reset();
    EXPECT_FALSE(std::ifstream(settingsFile()).good());
}

TEST_F(AppSystemTest, TheSoundFolderIsResolvedInsideTheScenarioFolder) {
    velmarin::test::TempDir::makeFolder(root_.file("Sound"));
    writeText(root_.file("Sound/bell.wav"), "not played here");
    const auto playerOf = [](const tov::AppSystem& system) {
        return dynamic_cast<tov::AudioPlayerSdl*>(system.getAudioPlayer().get());
    };
    {
        tov::AppSystem& system = openSystem(gametest::gameOptions({{"AudioPath", OptionNode::text(u"SOUND")}}));
        ASSERT_TRUE(system.init());
        ASSERT_NE(playerOf(system), nullptr);
        EXPECT_EQ(playerOf(system)->resolvePath(u"Bell.wav"), gametest::u16(root_.file("Sound/bell.wav")));
    }
    const auto log = velmarin::test::captureLog(u"GameWarnings", lumo::log::kLevelWarning);
    tov::AppSystem& system = openSystem(gametest::gameOptions({{"AudioPath", OptionNode::text(u"../Sound")}}));
    ASSERT_TRUE(system.init());
    ASSERT_EQ(log->lines.size(), 1u);
    EXPECT_EQ(log->lines[0], u"The sound folder ../Sound cannot be found.");
    // Sounds are then looked for beside the scenario, never outside its folder.
    EXPECT_EQ(playerOf(system)->resolvePath(u"game.sec5"), gametest::u16(scenarioPath()));
}

}  // namespace
