#pragma once
// The one object that owns every engine service of the game. The application
// creates it empty, lets it open the scenario, runs init once the main window
// exists, and at the end runs shutdown and destroys it.
//
// init runs a chain of layers, bottom up; each layer's step first runs the
// one below and then creates its own services in a fixed order, wiring each to
// services created before it:
//
//    1 context                       initContext
//    2 scenario machine              initScenarioMachine
//    3 screen and resources          initScreenAndResources
//    4 settings and user commands    initSettings
//    5 play control and audio        initPlayControl
//    6 screen structure and layers   initScreenStructure
//    7 layer types                   initLayerTypes
//    8 interaction                   initInteraction
//    9 events                        initEvents
//   10 saving                        initSaving
//   11 player commands               initPlayerCommands
//   12 game extensions               initGameExtensions (the head of the chain)
//
// A service is added at its place in its layer's step with hold() (and a user
// command with addUserCmd()), which keeps creation order in the one
// ServiceStack; destruction releases the services newest first, the scenario
// reader last. Each layer's own time is logged at level 5. Save-file holders
// are listed in registration order for the context manager: records are
// written and read in that order.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/ServiceStack.h"
#include "game/StartUpBox.h"
#include "platform/util/TimeValues.h"
#include "screen/screen2d/FullscreenSettings.h"

namespace lumo::core {
class App;
class ExternalOpener;
class Window;
}
namespace lumo::screen2d {
class Screen2DByWindow;
}
namespace lumo::imagecompo {
class ScreenInputComponent;
}
namespace pwlsys {
class ContextSummarizerUseTime;
class UseTimeCounter;
}
namespace tov5ext {
class LayerBmpCaptureCmdExecutor;
}
namespace tov5stage {
class Stage;
class StageCmdExecutor;
}

namespace tov {

class AppExternalCommandReceiver;
class AdjustmentLayerCmdExecutor;
class AudioCmdExecutor;
class AudioLayerCmdExecutor;
class AudioManager;
class AudioPlayer;
class AutoClickCmdExecutor;
class AutoClickManager;
class CalcCmdExecutor;
class ClickCmdExecutor;
class Camera3DCmdExecutor;
class Camera3DLayerCmdExecutor;
class Camera3DManager;
class ColorLayerCmdExecutor;
class CompositeLayerCmdExecutor;
class UserCmdLayerCmdExecutor;
class ContextHolder;
class ContextSummarizer;
class ContextManager;
class ContextCmdExecutor;
class ContextSummarizerChapter;
class ContextSummarizerComment;
class ContextSummarizerDate;
class ContextSummarizerRequiredFeatures;
class ContextSummarizerTextArea;
class ContextSummarizerThumbnail;
class CpmCheckList;
class Decoder;
class DecoderCmdExecutor;
class DynamicLayerController;
class DynamicLayerControllerCmdExecutor;
class EventManager;
class EventManagerCmdExecutor;
class FunctionalEventHandlerManager;
class ImageLayerCmdExecutor;
class LayerCmdKeyFunctionalEventHandlerType;
class LayerEventCmdExecutor;
class LayerKeyEventSource;
class LayerKeyFunctionalEventHandlerType;
class LayerMouseEventSource;
class LayerMouseFunctionalEventHandlerType;
class TimerEventCmdExecutor;
class TimerEventSource;
class TimerFunctionalEventHandlerType;
class TimerManager;
class LayerCursorCmdExecutor;
class LayerCursorManager;
class InputStringCmdExecutorZaf;
class KeyCmdSender;
class LayerManager;
class LayerManagerCmdExecutor;
class MessageBoxFactory;
class MessageHistoryBuffer;
class MessageHistoryCmdExecutor;
class Mesh3DLayerCmdExecutor;
class MovieLayerCmdExecutor;
class ExecSpeed;
class ExecSpeedCmdExecutor;
class FeatureCmdExecutor;
class FeatureMap;
class GameFeatureRequest;
class FrameHider;
class FrameHiderCmdExecutor;
class GraphArea;
class GraphCmdExecutor;
class ImageEffector;
class ScreenArea;
class SettingItemResumeOnStartup;
class ScreenCmdExecutor;
class ImageResourceCmdExecutor;
class MessageSpeed;
class NativeFunctionManager;
class PauseState;
class RandomGenerator;
class ResourceCmdExecutor;
class ResourceReadCheckList;
class ScenarioPauseState;
class SecReader;
class SelectCmdExecutor;
class TextAreaLayerCmdExecutor;
class TextAreaLayerSelector;
class TextLayerCmdExecutor;
class TextWaitMarkManager;
class UserCmd;
class UserCmdCmdExecutor;
class UserCmdHideFrames;
class UserCmdMainMenuZaf;
class UserCmdManager;
class UserCmdReplayLastVoice;
class UserLayerAttributeCmdExecutor;
class UserLayerAttributeManager;
class UserSaveLoadProxy;
class UserSettingCmdExecutor;
class UserSettingManager;
class VariableManager;
class VirtualFontNameTable;
class ZafVirtualFontMapper;
class WaitCmdExecutor;
namespace textarealayer {
class TextAreaLayer;
}

// What this program is, for the scenario check.
inline constexpr char16_t kSystemName[] = u"velmarin_sys";
inline constexpr std::int32_t kCompatibleVersion = 0;
inline constexpr std::int32_t kExtensionVersion = 1;

class AppSystem {
public:
    AppSystem();
    ~AppSystem();
    AppSystem(const AppSystem&) = delete;
    AppSystem& operator=(const AppSystem&) = delete;

    // The application whose main window the services use; set before init.
    void setApplication(lumo::core::App* app) { app_ = app; }
    lumo::core::App* getApplication() const { return app_; }
    std::shared_ptr<lumo::core::Window> getMainWindow() const;

    // Opening and checking the scenario.
    bool openSecReader(const std::u16string& path);
    bool checkScenarioCompatibility(std::u16string_view systemName, std::int32_t compatibleVersion,
                                    std::int32_t extensionVersion) const;
    // True when every required file exists; else the lines of the missing ones.
    bool checkRequiredFiles(std::vector<std::u16string>& missing) const;

    // The chain, the hand-over receiver, the imported natives, the persistent
    // data, the user settings and key bindings. Called once.
    bool init();
    // Runs the scenario's code from its entry in the main loop; false when
    // the decoder runs already or does not exist.
    bool startScenario();
    // Writes what outlives the run, in this order: the resume file, the save
    // on exit, the user settings and key bindings, the persistent data. A
    // start that failed before the persistent data were read writes nothing.
    void shutdown();

    bool initContext();
    bool initScenarioMachine();
    bool initScreenAndResources();
    bool initSettings();
    bool initPlayControl();
    bool initScreenStructure();
    bool initLayerTypes();
    bool initInteraction();
    // The text-area type, the built-in area, its selector and its commands.
    void initTextArea();
    bool initEvents();
    bool initSaving();
    bool initPlayerCommands();
    bool initGameExtensions();
    // "Save", "Load", "QuickSave" and "QuickLoad", each entered in the gate.
    void initSaveLoadCommands();

    // The stored full-screen mode and stretch method over the given record,
    // as readDisplaySettings takes them.
    void readFullscreenSettings(lumo::screen2d::FullscreenSettings& settings) const;

    // Files that outlive the run.
    std::u16string getContextFileExtension() const;
    std::u16string getUserFolder() const;
    std::u16string getUserFolderFor(std::u16string_view manufacturer, std::u16string_view application,
                                    std::u16string_view category, bool create) const;
    // Reads the persistent data from the game's own folder, then from the
    // folders of "InitialSystemContextSources". Data that cannot be read are
    // the player's question (Yes goes on with fresh data); false when the
    // player stops or the holders refuse to reset. Once only. Without a
    // context manager there is nothing to read: it succeeds and leaves the
    // loaded flag clear, so nothing is written at exit either.
    bool loadPersistentData();
    // Writes the persistent data to the game's own file. A file that could
    // not be read at start is first kept beside it as "<name>.bad".
    bool savePersistentData();
    // The resume file's path; empty when "ResumeOnStartupFileName" is empty.
    std::u16string getResumeFilePath() const;
    // The scenario has reached its end: the game is over, and the exit
    // removes the resume file instead of writing one that would bring the
    // player back to the last page, which ends the game again.
    void noteScenarioEnded() { scenarioEnded_ = true; }
    // Loads a resume file that exists (a reset game when it cannot be
    // loaded; the file is then kept as "<name>.bad") and removes it; true
    // when there was one.
    bool resumeOnStartup();
    bool isSaveOnExitEnabled() const;
    // "SaveOnExitFileName", by default "onexit" and the context-file extension.
    std::u16string getSaveOnExitFileName() const;
    // The boxes shown before the main window go through the prompt.
    void setStartUpPrompt(StartUpPrompt prompt) { startUpPrompt_ = std::move(prompt); }
    StartUpBox::Answer ask(const StartUpBox& box) const;
    // The wall clock the play time is counted by; set before init (tests).
    void setPlayTimeClock(std::function<lumo::util::TimeStamp()> clock) { playTimeClock_ = std::move(clock); }

    bool isPersistentDataLoaded() const { return persistentDataLoaded_; }
    bool isUserSettingsLoaded() const { return userSettingsLoaded_; }
    bool isSaveOnExitArmed() const { return saveOnExitArmed_; }
    bool isResumeArmed() const { return resumeArmed_; }

    // The services, empty until created and after release.
    const std::shared_ptr<SecReader>& getSecReader() const { return reader_; }
    std::shared_ptr<ContextManager> getContextManager() const { return contextManager_.lock(); }
    std::shared_ptr<NativeFunctionManager> getNativeFunctionManager() const { return natives_.lock(); }
    std::shared_ptr<PauseState> getPauseState() const { return pauseState_.lock(); }
    std::shared_ptr<ScenarioPauseState> getScenarioPauseState() const { return scenarioPause_.lock(); }
    std::shared_ptr<VariableManager> getVariableManager() const { return variables_.lock(); }
    std::shared_ptr<Decoder> getDecoder() const { return decoder_.lock(); }
    std::shared_ptr<ResourceReadCheckList> getResourceReadCheckList() const { return resourceReads_.lock(); }
    std::shared_ptr<lumo::screen2d::Screen2DByWindow> getScreen() const { return screen_.lock(); }
    std::shared_ptr<RandomGenerator> getRandomGenerator() const { return random_.lock(); }
    std::shared_ptr<MessageHistoryBuffer> getMessageHistoryBuffer() const { return messageHistory_.lock(); }
    // The optional content features and the ones the game depends on.
    std::shared_ptr<FeatureMap> getFeatureMap() const { return featureMap_.lock(); }
    std::shared_ptr<GameFeatureRequest> getGameFeatureRequest() const { return featureRequest_.lock(); }
    std::shared_ptr<UserCmdManager> getUserCmdManager() const { return userCmds_.lock(); }
    std::shared_ptr<UserCmdCmdExecutor> getUserCmdCmdExecutor() const { return userCmdCommands_.lock(); }
    std::shared_ptr<UserSettingManager> getUserSettingManager() const { return userSettings_.lock(); }
    std::shared_ptr<CpmCheckList> getCpmCheckList() const { return textReads_.lock(); }
    std::shared_ptr<ExecSpeed> getExecSpeed() const { return execSpeed_.lock(); }
    std::shared_ptr<AudioPlayer> getAudioPlayer() const { return audioPlayer_.lock(); }
    std::shared_ptr<AudioManager> getAudioManager() const { return audioManager_.lock(); }
    std::shared_ptr<MessageSpeed> getMessageSpeed() const { return messageSpeed_.lock(); }
    std::shared_ptr<VirtualFontNameTable> getVirtualFontNameTable() const { return fontNames_.lock(); }
    std::shared_ptr<Camera3DManager> getCamera3DManager() const { return cameras_.lock(); }
    std::shared_ptr<LayerManager> getLayerManager() const { return layerManager_.lock(); }
    std::shared_ptr<ImageEffector> getImageEffector() const { return effector_.lock(); }
    std::shared_ptr<lumo::imagecompo::ScreenInputComponent> getScreenInputComponent() const {
        return screenInput_.lock();
    }
    std::shared_ptr<ScreenArea> getScreenArea() const { return screenArea_.lock(); }
    // The built-in text area (layer -2), the current-area selector and the
    // executor through which scenario text reaches them.
    std::shared_ptr<textarealayer::TextAreaLayer> getTextArea() const { return textArea_.lock(); }
    std::shared_ptr<TextAreaLayerSelector> getTextAreaSelector() const { return textAreaSelector_.lock(); }
    std::shared_ptr<TextWaitMarkManager> getTextWaitMarkManager() const { return waitMarks_.lock(); }
    std::shared_ptr<TextAreaLayerCmdExecutor> getTextAreaCmdExecutor() const { return textAreaCommands_.lock(); }
    std::shared_ptr<SelectCmdExecutor> getSelectCmdExecutor() const { return selectCommands_.lock(); }
    std::shared_ptr<GraphArea> getGraphArea() const { return graphArea_.lock(); }
    std::shared_ptr<GraphCmdExecutor> getGraphCmdExecutor() const { return graphCommands_.lock(); }
    // The message frames' hider, the player's "HideFrames" and the scenario's
    // frame commands.
    std::shared_ptr<FrameHider> getFrameHider() const { return frameHider_.lock(); }
    std::shared_ptr<UserCmdHideFrames> getHideFramesCmd() const { return hideFramesCmd_.lock(); }
    std::shared_ptr<FrameHiderCmdExecutor> getFrameHiderCmdExecutor() const { return frameHiderCommands_.lock(); }
    std::shared_ptr<DynamicLayerController> getDynamicLayerController() const { return layerAnimations_.lock(); }
    std::shared_ptr<LayerCursorManager> getLayerCursorManager() const { return layerCursors_.lock(); }
    std::shared_ptr<ClickCmdExecutor> getClickCmdExecutor() const { return clickCommands_.lock(); }
    std::shared_ptr<AutoClickManager> getAutoClickManager() const { return autoClick_.lock(); }
    std::shared_ptr<AutoClickCmdExecutor> getAutoClickCmdExecutor() const { return autoClickCommands_.lock(); }
    std::shared_ptr<UserLayerAttributeManager> getUserLayerAttributeManager() const {
        return userLayerAttributes_.lock();
    }
    std::shared_ptr<MessageBoxFactory> getMessageBoxFactory() const { return messageBoxes_.lock(); }
    std::shared_ptr<KeyCmdSender> getKeyCmdSender() const { return keySender_.lock(); }
    // "MainMenu"; its items are read at the end of init.
    std::shared_ptr<UserCmdMainMenuZaf> getMainMenuCommand() const { return mainMenu_.lock(); }
    std::shared_ptr<AppExternalCommandReceiver> getExternalCommandReceiver() const { return receiver_.lock(); }
    // What the save summaries are made of.
    std::shared_ptr<EventManager> getEventManager() const { return eventManager_.lock(); }
    std::shared_ptr<TimerManager> getTimerManager() const { return timerManager_.lock(); }
    std::shared_ptr<TimerEventSource> getTimerEventSource() const { return timerEvents_.lock(); }
    std::shared_ptr<FunctionalEventHandlerManager> getFunctionalEventHandlerManager() const {
        return functionalHandlers_.lock();
    }
    std::shared_ptr<LayerMouseEventSource> getLayerMouseEventSource() const { return layerMouseEvents_.lock(); }
    std::shared_ptr<LayerKeyEventSource> getLayerKeyEventSource() const { return layerKeyEvents_.lock(); }
    std::shared_ptr<ContextSummarizerChapter> getChapterSummarizer() const { return chapterSummarizer_.lock(); }
    std::shared_ptr<ContextSummarizerComment> getCommentSummarizer() const { return commentSummarizer_.lock(); }
    std::shared_ptr<ContextSummarizerDate> getDateSummarizer() const { return dateSummarizer_.lock(); }
    std::shared_ptr<ContextSummarizerRequiredFeatures> getRequiredFeaturesSummarizer() const {
        return featureSummarizer_.lock();
    }
    std::shared_ptr<ContextSummarizerThumbnail> getThumbnailSummarizer() const { return thumbnailSummarizer_.lock(); }
    std::shared_ptr<ContextSummarizerTextArea> getTextAreaSummarizer() const { return textAreaSummarizer_.lock(); }
    std::shared_ptr<pwlsys::ContextSummarizerUseTime> getUseTimeSummarizer() const {
        return useTimeSummarizer_.lock();
    }
    std::shared_ptr<pwlsys::UseTimeCounter> getUseTimeCounter() const { return useTime_.lock(); }
    // The gate of the player's saves and loads, and the scenario's context commands.
    std::shared_ptr<UserSaveLoadProxy> getSaveLoadGate() const { return saveLoadGate_.lock(); }
    std::shared_ptr<ContextCmdExecutor> getContextCmdExecutor() const { return contextCommands_.lock(); }
    std::shared_ptr<SettingItemResumeOnStartup> getResumeSetting() const { return resumeSetting_.lock(); }
    // The actors of the game; its static information is a persistent holder.
    std::shared_ptr<tov5stage::Stage> getStage() const { return stage_.lock(); }
    // Gives the toolkit's text renderers the faces of the scenario's virtual fonts.
    std::shared_ptr<ZafVirtualFontMapper> getZafVirtualFontMapper() const { return fontMapper_.lock(); }

    // Registration orders, kept by the context manager (empty without one).
    const std::vector<ContextHolder*>& getGameContextHolders() const;
    const std::vector<ContextHolder*>& getSystemContextHolders() const;
    const std::vector<ContextSummarizer*>& getContextSummarizers() const;
    // The held services' names in creation order.
    std::vector<std::string> getServiceNames() const { return services_.names(); }
    // Told each held service's name as destruction lets go of it.
    void setServiceReleaseObserver(ServiceStack::ReleaseObserver observer) {
        services_.setReleaseObserver(std::move(observer));
    }

protected:
    template <class T>
    std::shared_ptr<T> hold(std::weak_ptr<T>& slot, std::string_view name, std::shared_ptr<T> service) {
        return services_.push(slot, name, std::move(service));
    }
    // Held, and registered with the user-command manager until released.
    void addUserCmd(std::string_view name, std::shared_ptr<UserCmd> command);
    // A tested step's result; a failing step writes its name to the log as
    // an error, so that a start-up that ends early says where.
    static bool stepPassed(bool passed, std::u16string_view step);
    // The end of a layer's own step: logs at level 5 how long the step took
    // after the layer below had ended ("Start-up: layer 3 took 812 us").
    // Always true.
    bool layerBuilt(std::int32_t layer);
    // Each holder once, in this order, with the context manager.
    void addGameContextHolder(ContextHolder* holder);
    void addSystemContextHolder(ContextHolder* holder);
    // The summary item producers, each once, in this order.
    void addContextSummarizer(ContextSummarizer* summarizer);

private:
    void initScenarioSettingItems();
    void addDisplaySettingItems();
    void initPlaySpeed();
    bool initAudioPlayer();
    void initAudio();
    void initVirtualFonts();
    std::u16string getAudioFolder() const;
    void loadUserSettings();
    // The effector, the component tree under the screen with its fliper in
    // the main loop, the screen and graph areas and their commands.
    void buildScreenTree();
    // The frame hider, "HideFrames" over the screen and the frame commands.
    void initFrameHiding();
    // The key sender on the screen area, with the scenario's first strokes.
    void initKeySender();
    // The last step of init: the main menu's items from the scenario's
    // "MainMenu"/"Items", once every user command exists.
    void initMainMenuItems();

    lumo::core::App* app_ = nullptr;
    std::chrono::steady_clock::time_point layerStart_ = std::chrono::steady_clock::now();
    std::shared_ptr<SecReader> reader_;
    // Hands the main menu's addresses and files to the desktop.
    std::unique_ptr<lumo::core::ExternalOpener> externalOpener_;
    // Declared after the reader and the opener, so every service goes before them.
    ServiceStack services_;

    // Layer 1.
    std::weak_ptr<ContextManager> contextManager_;
    // Layer 2.
    std::weak_ptr<NativeFunctionManager> natives_;
    std::weak_ptr<PauseState> pauseState_;
    std::weak_ptr<ScenarioPauseState> scenarioPause_;
    std::weak_ptr<VariableManager> variables_;
    std::weak_ptr<Decoder> decoder_;
    std::weak_ptr<ResourceReadCheckList> resourceReads_;
    std::weak_ptr<DecoderCmdExecutor> decoderCommands_;
    // Layer 3.
    std::weak_ptr<lumo::screen2d::Screen2DByWindow> screen_;
    std::weak_ptr<RandomGenerator> random_;
    std::weak_ptr<CalcCmdExecutor> calcCommands_;
    std::weak_ptr<ResourceCmdExecutor> resourceCommands_;
    std::weak_ptr<ImageResourceCmdExecutor> imageResourceCommands_;
    std::weak_ptr<FeatureMap> featureMap_;
    std::weak_ptr<GameFeatureRequest> featureRequest_;
    std::weak_ptr<FeatureCmdExecutor> featureCommands_;
    std::weak_ptr<ContextSummarizerRequiredFeatures> featureSummarizer_;
    std::weak_ptr<MessageHistoryBuffer> messageHistory_;
    std::weak_ptr<MessageHistoryCmdExecutor> messageHistoryCommands_;
    // Layer 4.
    std::weak_ptr<UserCmdManager> userCmds_;
    std::weak_ptr<UserCmdCmdExecutor> userCmdCommands_;
    std::weak_ptr<UserSettingManager> userSettings_;
    std::weak_ptr<UserSettingCmdExecutor> userSettingCommands_;
    bool userSettingsLoaded_ = false;
    // Layer 5.
    std::weak_ptr<CpmCheckList> textReads_;
    std::weak_ptr<ExecSpeed> execSpeed_;
    std::weak_ptr<ExecSpeedCmdExecutor> execSpeedCommands_;
    std::weak_ptr<AudioPlayer> audioPlayer_;
    std::weak_ptr<AudioManager> audioManager_;
    std::weak_ptr<AudioCmdExecutor> audioCommands_;
    std::weak_ptr<MessageSpeed> messageSpeed_;
    std::weak_ptr<VirtualFontNameTable> fontNames_;
    // Layer 6.
    std::weak_ptr<Camera3DManager> cameras_;
    std::weak_ptr<Camera3DCmdExecutor> cameraCommands_;
    std::weak_ptr<LayerManager> layerManager_;
    std::weak_ptr<LayerManagerCmdExecutor> layerCommands_;
    std::weak_ptr<ImageEffector> effector_;
    // The root of the component tree; empty until the screen tree is built.
    std::weak_ptr<lumo::imagecompo::ScreenInputComponent> screenInput_;
    std::weak_ptr<ScreenArea> screenArea_;
    std::weak_ptr<GraphArea> graphArea_;
    std::weak_ptr<ScreenCmdExecutor> screenCommands_;
    std::weak_ptr<GraphCmdExecutor> graphCommands_;
    std::weak_ptr<FrameHider> frameHider_;
    std::weak_ptr<UserCmdHideFrames> hideFramesCmd_;
    std::weak_ptr<FrameHiderCmdExecutor> frameHiderCommands_;
    std::weak_ptr<UserLayerAttributeManager> userLayerAttributes_;
    std::weak_ptr<UserLayerAttributeCmdExecutor> userLayerAttributeCommands_;
    std::weak_ptr<ImageLayerCmdExecutor> imageLayerCommands_;
    std::weak_ptr<ColorLayerCmdExecutor> colorLayerCommands_;
    // Layer 7.
    std::weak_ptr<AdjustmentLayerCmdExecutor> adjustmentLayerCommands_;
    std::weak_ptr<TextLayerCmdExecutor> textLayerCommands_;
    std::weak_ptr<textarealayer::TextAreaLayer> textArea_;
    std::weak_ptr<TextAreaLayerSelector> textAreaSelector_;
    std::weak_ptr<TextWaitMarkManager> waitMarks_;
    std::weak_ptr<TextAreaLayerCmdExecutor> textAreaCommands_;
    std::weak_ptr<SelectCmdExecutor> selectCommands_;
    std::weak_ptr<CompositeLayerCmdExecutor> compositeLayerCommands_;
    std::weak_ptr<UserCmdLayerCmdExecutor> userCmdLayerCommands_;
    std::weak_ptr<MovieLayerCmdExecutor> movieLayerCommands_;
    std::weak_ptr<Mesh3DLayerCmdExecutor> meshLayerCommands_;
    // Layer 8.
    std::weak_ptr<Camera3DLayerCmdExecutor> cameraLayerCommands_;
    std::weak_ptr<AudioLayerCmdExecutor> audioLayerCommands_;
    std::weak_ptr<DynamicLayerController> layerAnimations_;
    std::weak_ptr<DynamicLayerControllerCmdExecutor> layerAnimationCommands_;
    std::weak_ptr<LayerCursorManager> layerCursors_;
    std::weak_ptr<LayerCursorCmdExecutor> layerCursorCommands_;
    std::weak_ptr<ClickCmdExecutor> clickCommands_;
    std::weak_ptr<AutoClickManager> autoClick_;
    std::weak_ptr<AutoClickCmdExecutor> autoClickCommands_;
    std::weak_ptr<InputStringCmdExecutorZaf> inputStringCommands_;
    // Layer 9.
    std::weak_ptr<WaitCmdExecutor> waitCommands_;
    std::weak_ptr<TimerManager> timerManager_;
    std::weak_ptr<TimerEventSource> timerEvents_;
    std::weak_ptr<EventManager> eventManager_;
    std::weak_ptr<EventManagerCmdExecutor> eventManagerCommands_;
    std::weak_ptr<FunctionalEventHandlerManager> functionalHandlers_;
    std::weak_ptr<LayerMouseEventSource> layerMouseEvents_;
    std::weak_ptr<LayerKeyEventSource> layerKeyEvents_;
    std::weak_ptr<LayerEventCmdExecutor> layerEventCommands_;
    std::weak_ptr<LayerMouseFunctionalEventHandlerType> layerMouseFunctional_;
    std::weak_ptr<LayerKeyFunctionalEventHandlerType> layerKeyFunctional_;
    std::weak_ptr<LayerCmdKeyFunctionalEventHandlerType> layerCmdKeyFunctional_;
    std::weak_ptr<TimerFunctionalEventHandlerType> timerFunctionalHandlers_;
    std::weak_ptr<TimerEventCmdExecutor> timerEventCommands_;
    std::weak_ptr<ContextSummarizerChapter> chapterSummarizer_;
    std::weak_ptr<ContextSummarizerComment> commentSummarizer_;
    std::weak_ptr<ContextSummarizerDate> dateSummarizer_;
    // Layer 10.
    std::weak_ptr<ContextSummarizerThumbnail> thumbnailSummarizer_;
    std::weak_ptr<ContextSummarizerTextArea> textAreaSummarizer_;
    std::weak_ptr<pwlsys::UseTimeCounter> useTime_;
    std::weak_ptr<pwlsys::ContextSummarizerUseTime> useTimeSummarizer_;
    std::weak_ptr<UserSaveLoadProxy> saveLoadGate_;
    std::weak_ptr<ContextCmdExecutor> contextCommands_;
    std::weak_ptr<SettingItemResumeOnStartup> resumeSetting_;
    std::weak_ptr<MessageBoxFactory> messageBoxes_;
    // Layer 11.
    std::weak_ptr<KeyCmdSender> keySender_;
    std::weak_ptr<UserCmdMainMenuZaf> mainMenu_;
    // Layer 12.
    std::weak_ptr<ZafVirtualFontMapper> fontMapper_;
    std::weak_ptr<tov5stage::Stage> stage_;
    std::weak_ptr<tov5stage::StageCmdExecutor> stageCommands_;
    std::weak_ptr<tov5ext::LayerBmpCaptureCmdExecutor> layerCapture_;
    // Context layer's flag: set once the persistent data were read.
    bool persistentDataLoaded_ = false;
    // The player went on over a file that could not be read; it is kept
    // aside before the first write replaces it.
    bool persistentFileUnreadable_ = false;
    StartUpPrompt startUpPrompt_ = showStartUpBox;
    std::function<lumo::util::TimeStamp()> playTimeClock_;
    // Saving layer's flags, set at the end of init.
    bool saveOnExitArmed_ = false;
    bool resumeArmed_ = false;
    bool scenarioEnded_ = false;
    // Above the layers.
    std::weak_ptr<AppExternalCommandReceiver> receiver_;
};

// Opens the scenario into the system object and checks it, logging why it
// cannot be used. missingFilesPrompt is asked when required files are missing
// and returns RuntimeFileCheckerWindow::kAbort to stop.
using MissingFilesPrompt = std::function<int(const std::vector<std::u16string>& lines)>;
int showRuntimeFileChecker(const std::vector<std::u16string>& lines);
bool openScenario(AppSystem& system, const std::u16string& path, std::u16string_view systemName,
                  std::int32_t compatibleVersion, std::int32_t extensionVersion,
                  const MissingFilesPrompt& missingFilesPrompt = showRuntimeFileChecker);

}  // namespace tov
