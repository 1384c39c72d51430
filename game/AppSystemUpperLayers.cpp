// Layers 6 to 12 of the system object. Each runs the layer below; their
// services take their places here as they come: the 3D cameras and the layer
// manager (layer 6), the layer types (7), interaction (8), events (9), saving
// (10), the player's commands (11) and the game's extensions (12).

#include "commands/InputStringCmdExecutorZaf.h"
#include "commands/WaitCmdExecutor.h"
#include "engine/execspeed/UserCmdSkipFeed.h"
#include "engine/pause/PauseState.h"
#include "engine/settings/SettingItemResumeOnStartup.h"
#include "engine/settings/UserSettingManager.h"
#include "events/functional/FunctionalEventHandlerManager.h"
#include "events/functional/LayerKeyFunctionalEventHandler.h"
#include "events/functional/LayerMouseFunctionalEventHandler.h"
#include "events/functional/TimerFunctionalEventHandler.h"
#include "events/keys/KeyCmdSender.h"
#include "events/layerevent/LayerEventCmdExecutor.h"
#include "events/layerevent/LayerKeyEventSource.h"
#include "events/layerevent/LayerMouseEventSource.h"
#include "events/manager/EventManager.h"
#include "events/manager/EventManagerCmdExecutor.h"
#include "events/playercmd/UserCmdExit.h"
#include "events/playercmd/UserCmdRestart.h"
#include "events/playercmd/UserCmdSkipCommand.h"
#include "events/timer/TimerManager.h"
#include "events/timerevent/TimerEventCmdExecutor.h"
#include "events/timerevent/TimerEventSource.h"
#include "game/AppSystem.h"
#include "game/stage/Stage.h"
#include "game/stage/StageCmdExecutor.h"
#include "layers/adjustment/AdjustmentLayer.h"
#include "layers/animation/DynamicLayerController.h"
#include "layers/area/ScreenArea.h"
#include "layers/attributes/UserLayerAttributeManager.h"
#include "layers/camera/Camera3DLayer.h"
#include "layers/audio/AudioLayer.h"
#include "layers/camera/Camera3DManager.h"
#include "layers/color/ColorLayer.h"
#include "layers/commands/AdjustmentLayerCmdExecutor.h"
#include "layers/commands/AudioLayerCmdExecutor.h"
#include "layers/commands/Camera3DCmdExecutor.h"
#include "layers/commands/Camera3DLayerCmdExecutor.h"
#include "layers/commands/ColorLayerCmdExecutor.h"
#include "layers/commands/CompositeLayerCmdExecutor.h"
#include "layers/commands/DynamicLayerControllerCmdExecutor.h"
#include "layers/commands/ImageLayerCmdExecutor.h"
#include "layers/commands/LayerBmpCaptureCmdExecutor.h"
#include "layers/commands/LayerCursorCmdExecutor.h"
#include "layers/commands/LayerManagerCmdExecutor.h"
#include "layers/commands/Mesh3DLayerCmdExecutor.h"
#include "layers/commands/MovieLayerCmdExecutor.h"
#include "layers/commands/TextLayerCmdExecutor.h"
#include "layers/commands/UserCmdLayerCmdExecutor.h"
#include "layers/commands/UserLayerAttributeCmdExecutor.h"
#include "layers/composite/CompositeLayer.h"
#include "layers/cursor/LayerCursorManager.h"
#include "layers/cursor/SettingItemLayerCursorEnabled.h"
#include "layers/image/ImageLayer.h"
#include "layers/manager/LayerManager.h"
#include "layers/mesh/Mesh3DLayer.h"
#include "layers/movie/MovieLayer.h"
#include "layers/text/TextLayer.h"
#include "media/manager/AudioManager.h"
#include "menus/config/UserCmdConfigZaf.h"
#include "menus/fontmap/ZafVirtualFontMapper.h"
#include "menus/mainmenu/UserCmdMainMenuZaf.h"
#include "media/player/AudioPlayerSdl.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/file/SecReader.h"
#include "scenario/vars/VariableManager.h"
#include "screen/compo/ScreenInputComponent.h"
#include "screen/screen2d/Screen2DByWindow.h"
#include "textpres/autoclick/AutoClickCmdExecutor.h"
#include "textpres/autoclick/AutoClickManager.h"
#include "textpres/autoclick/SettingItemsAutoClick.h"
#include "textpres/autoclick/UserCmdAutoClick.h"
#include "engine/context/ContextManager.h"
#include "save/commands/ContextCmdExecutor.h"
#include "save/gate/UserSaveLoadProxy.h"
#include "save/header/ContextFileHeaderRich.h"
#include "save/rewind/UserCmdRewind.h"
#include "save/summary/ContextSummarizerChapter.h"
#include "save/summary/ContextSummarizerComment.h"
#include "save/summary/ContextSummarizerDate.h"
#include "save/summary/ContextSummarizerTextArea.h"
#include "save/summary/ContextSummarizerThumbnail.h"
#include "save/usetime/UseTimeCounter.h"
#include "textpres/choice/SelectCmdExecutor.h"
#include "textpres/click/ClickCmdExecutor.h"
#include "textpres/frames/FrameHider.h"
#include "textpres/history/MessageHistoryBuffer.h"
#include "textpres/textarea/TextAreaLayer.h"
#include "textpres/textarea/TextAreaLayerCmdExecutor.h"
#include "textpres/textarea/TextAreaLayerFunctions.h"
#include "textpres/textarea/TextAreaLayerSelector.h"
#include "textpres/usercmd/UserCmdMsgHistZaf.h"
#include "textpres/usercmd/UserCmdReplayLastVoice.h"
#include "textpres/waitmark/TextWaitMarkManager.h"
#include "toolkit/dialogs/MessageBoxFactoryZaf.h"

namespace tov {

// Builds layer 6 on layer 5: cameras, the layer manager, the screen tree, frame hiding, user layer
// attributes and the image and colour layer types.
bool AppSystem::initScreenStructure() {
    if (!initPlayControl()) return false;
    auto screen = getScreen();
    auto cameras = hold(cameras_, "Camera3DManager",
                        std::make_shared<Camera3DManager>(screen->getWidth(), screen->getHeight()));
    // The cameras are reset right after creation at the screen's size, before anything is saved
    // with a game.
    cameras->reset();
    addGameContextHolder(cameras.get());
    const auto cameraCommands =
        hold(cameraCommands_, "Camera3DCmdExecutor", std::make_shared<Camera3DCmdExecutor>(*cameras));
    getDecoder()->addExecutor(cameraCommands.get());
    auto layers = hold(layerManager_, "LayerManager", std::make_shared<LayerManager>());
    addGameContextHolder(layers.get());
    const auto layerCommands = hold(layerCommands_, "LayerManagerCmdExecutor",
                                    std::make_shared<LayerManagerCmdExecutor>(*layers, *reader_));
    // The layer manager's native functions are registered before its executor joins the decoder.
    layerCommands->initNativeFunction(*getNativeFunctionManager());
    getDecoder()->addExecutor(layerCommands.get());
    // Needs the layer manager held above; frame hiding then needs the decoder, the pause state and
    // the layers, and runs after the tree.
    buildScreenTree();
    initFrameHiding();
    // Layer properties bound to user settings: saved after the layers they bind.
    const auto attributes = hold(userLayerAttributes_, "UserLayerAttributeManager",
                                 std::make_shared<UserLayerAttributeManager>(*layers, *getUserSettingManager()));
    addGameContextHolder(attributes.get());
    const auto attributeCommands = hold(userLayerAttributeCommands_, "UserLayerAttributeCmdExecutor",
                                        std::make_shared<UserLayerAttributeCmdExecutor>(*attributes));
    getDecoder()->addExecutor(attributeCommands.get());
    // Image layers.
    layers->registerLayerType(std::make_shared<ImageLayerType>(*reader_, *cameras));
    const auto imageLayerCommands =
        hold(imageLayerCommands_, "ImageLayerCmdExecutor", std::make_shared<ImageLayerCmdExecutor>(*layers));
    getDecoder()->addExecutor(imageLayerCommands.get());
    // The image filter functions act on the same layer manager and reader as the image layers.
    initImageFilterFunctions(*getNativeFunctionManager(), *layers, *reader_);
    // Colour layers.
    layers->registerLayerType(std::make_shared<ColorLayerType>());
    const auto colorLayerCommands =
        hold(colorLayerCommands_, "ColorLayerCmdExecutor", std::make_shared<ColorLayerCmdExecutor>(*layers));
    getDecoder()->addExecutor(colorLayerCommands.get());
    return layerBuilt(6);
}

// Builds layer 7 on layer 6: the adjustment, text, text area, composite, user command, movie and
// 3D mesh layer types.
bool AppSystem::initLayerTypes() {
    if (!initScreenStructure()) return false;
    auto layers = getLayerManager();
    layers->registerLayerType(std::make_shared<AdjustmentLayerType>());
    const auto adjustmentCommands = hold(adjustmentLayerCommands_, "AdjustmentLayerCmdExecutor",
                                         std::make_shared<AdjustmentLayerCmdExecutor>(*layers));
    getDecoder()->addExecutor(adjustmentCommands.get());
    // The text layer type reads the font table made in layer 5.
    layers->registerLayerType(
        std::make_shared<TextLayerType>(*reader_, *getCamera3DManager(), getVirtualFontNameTable()));
    const auto textCommands =
        hold(textLayerCommands_, "TextLayerCmdExecutor", std::make_shared<TextLayerCmdExecutor>(*layers));
    getDecoder()->addExecutor(textCommands.get());
    initTextLayerFunctions(*getNativeFunctionManager(), *layers, *reader_);
    // The built-in text area is made here, after the text layer functions and before the composite
    // type.
    initTextArea();
    layers->registerLayerType(std::make_shared<CompositeLayerType>(*reader_, *getCamera3DManager()));
    const auto compositeCommands = hold(compositeLayerCommands_, "CompositeLayerCmdExecutor",
                                        std::make_shared<CompositeLayerCmdExecutor>(*layers));
    getDecoder()->addExecutor(compositeCommands.get());
    layers->registerLayerType(
        std::make_shared<UserCmdLayerType>(*reader_, getCamera3DManager().get(), *getUserCmdManager()));
    const auto userCmdLayerCommands = hold(userCmdLayerCommands_, "UserCmdLayerCmdExecutor",
                                           std::make_shared<UserCmdLayerCmdExecutor>(*layers));
    getDecoder()->addExecutor(userCmdLayerCommands.get());
    // When the player is not the SDL player, the movie layers get no mixer.
    const auto* player = dynamic_cast<const AudioPlayerSdl*>(getAudioPlayer().get());
    layers->registerLayerType(std::make_shared<MovieLayerType>(*reader_, *getCamera3DManager(), getAudioManager().get(),
                                                               player ? player->mixer() : nullptr));
    const auto movieCommands =
        hold(movieLayerCommands_, "MovieLayerCmdExecutor", std::make_shared<MovieLayerCmdExecutor>(*layers));
    getDecoder()->addExecutor(movieCommands.get());
    layers->registerLayerType(std::make_shared<Mesh3DLayerType>(reader_.get(), *getCamera3DManager()));
    const auto meshCommands =
        hold(meshLayerCommands_, "Mesh3DLayerCmdExecutor", std::make_shared<Mesh3DLayerCmdExecutor>(*layers));
    getDecoder()->addExecutor(meshCommands.get());
    return layerBuilt(7);
}

// The text area type and the built-in area get the same reader, cameras, message speed, history
// buffer and font table.
void AppSystem::initTextArea() {
    auto layers = getLayerManager();
    Camera3DManager* cameras = getCamera3DManager().get();
    layers->registerLayerType(std::make_shared<textarealayer::TextAreaLayerType>(
        *reader_, cameras, getMessageSpeed(), getMessageHistoryBuffer(), getVirtualFontNameTable()));
    // The built-in area: in front of nothing else of the screen area's, and
    // never removed by the layer commands.
    const auto area = hold(textArea_, "TextAreaLayer",
                           std::make_shared<textarealayer::TextAreaLayer>(*reader_, cameras, getMessageSpeed(),
                                                                          getMessageHistoryBuffer(),
                                                                          getVirtualFontNameTable()));
    // Depth 0 places it as the existing comment says; the layer manager knows it by kTextAreaId.
    area->setDepth(0);
    getScreenArea()->addChild(area.get());
    addGameContextHolder(area.get());
    layers->addLayer(LayerManager::kTextAreaId, true, area);
    // This is the frame that the hider made in initFrameHiding starts with.
    getFrameHider()->addFrame(area->component());
    const auto selector = hold(textAreaSelector_, "TextAreaLayerSelector",
                               std::make_shared<TextAreaLayerSelector>(*layers));
    // The built-in area is the selected one until the scenario selects another.
    selector->select(LayerManager::kTextAreaId);
    addGameContextHolder(selector.get());
    // The wait marks follow the selector, so they must be made after it; the click and choice
    // executors get them.
    hold(waitMarks_, "TextWaitMarkManager", std::make_shared<TextWaitMarkManager>(*reader_, *layers, *selector));
    // The executor gets the context manager as a raw pointer, which may be null.
    const auto commands =
        hold(textAreaCommands_, "TextAreaLayerCmdExecutor",
             std::make_shared<TextAreaLayerCmdExecutor>(*layers, *selector, getExecSpeed().get(),
                                                        getContextManager().get()));
    getDecoder()->addExecutor(commands.get());
    // Keys for the choices are heard at the root of the component tree,
    // presses and moves on the text areas that hold choices.
    const auto choices =
        hold(selectCommands_, "SelectCmdExecutor",
             std::make_shared<SelectCmdExecutor>(*reader_, *selector, *layers, getScreenInputComponent().get(),
                                                 getExecSpeed().get(), getTextWaitMarkManager().get()));
    getDecoder()->addExecutor(choices.get());
    addGameContextHolder(choices.get());
    // The text area functions share the selector's layer manager and the exec speed.
    initTextAreaLayerFunctions(*getNativeFunctionManager(), *layers, *reader_, getExecSpeed().get());
}

// Builds layer 8 on layer 7: 3D camera and audio layers, layer animation, cursors, click waits,
// automatic clicking and string input.
bool AppSystem::initInteraction() {
    if (!initLayerTypes()) return false;
    auto layers = getLayerManager();
    layers->registerLayerType(std::make_shared<Camera3DLayerType>(*getCamera3DManager()));
    const auto cameraLayerCommands = hold(cameraLayerCommands_, "Camera3DLayerCmdExecutor",
                                          std::make_shared<Camera3DLayerCmdExecutor>(*layers));
    getDecoder()->addExecutor(cameraLayerCommands.get());
    // The audio layer type plays through the audio manager of layer 5.
    layers->registerLayerType(std::make_shared<AudioLayerType>(*getAudioManager()));
    const auto audioLayerCommands =
        hold(audioLayerCommands_, "AudioLayerCmdExecutor", std::make_shared<AudioLayerCmdExecutor>(*layers));
    getDecoder()->addExecutor(audioLayerCommands.get());
    auto animations = hold(layerAnimations_, "DynamicLayerController",
                           std::make_shared<DynamicLayerController>(*layers, *reader_));
    addGameContextHolder(animations.get());
    const auto animationCommands =
        hold(layerAnimationCommands_, "DynamicLayerControllerCmdExecutor",
             std::make_shared<DynamicLayerControllerCmdExecutor>(*animations, getExecSpeed(), *reader_));
    getDecoder()->addExecutor(animationCommands.get());
    // The animation functions are added after the executor has joined the decoder.
    animationCommands->initNativeFunction(*getNativeFunctionManager());
    // The cursors need the main window and the root component, and are saved with each game.
    auto cursors = hold(layerCursors_, "LayerCursorManager",
                        std::make_shared<LayerCursorManager>(getMainWindow(), *getScreenInputComponent(), *layers));
    addGameContextHolder(cursors.get());
    const auto cursorCommands =
        hold(layerCursorCommands_, "LayerCursorCmdExecutor", std::make_shared<LayerCursorCmdExecutor>(*cursors));
    getDecoder()->addExecutor(cursorCommands.get());
    initLayerCursorFunctions(*getNativeFunctionManager(), *cursors);
    getUserSettingManager()->addItem(std::make_shared<SettingItemLayerCursorEnabled>(cursors));
    // The click wait hears presses and keys at the root of the component tree.
    const auto clicks = hold(clickCommands_, "ClickCmdExecutor",
                             std::make_shared<ClickCmdExecutor>(*reader_, getScreenInputComponent().get(),
                                                                getExecSpeed().get(), getTextWaitMarkManager().get()));
    getDecoder()->addExecutor(clicks.get());
    addGameContextHolder(clicks.get());
    // Automatic clicking ends click waits by itself; its count starts from
    // the text the areas hold now.
    const auto autoClick = hold(autoClick_, "AutoClickManager",
                                std::make_shared<AutoClickManager>(*reader_, getAudioManager().get(), layers.get()));
    autoClick->findTextAreaLayers(nullptr, nullptr);
    // Auto clicking is wired to the click executor and the wait marks, so it must be made after
    // both.
    autoClick->setClickCmdExecutor(clicks.get());
    autoClick->setWaitMarkManager(getTextWaitMarkManager().get());
    addGameContextHolder(autoClick.get());
    const auto autoClickCommands = hold(autoClickCommands_, "AutoClickCmdExecutor",
                                        std::make_shared<AutoClickCmdExecutor>(*autoClick));
    getDecoder()->addExecutor(autoClickCommands.get());
    // The four commands act on the same AutoClickManager and differ only in mode.
    addUserCmd("UserCmdAutoClickOn", std::make_shared<UserCmdAutoClick>(*autoClick, UserCmdAutoClick::kOn));
    addUserCmd("UserCmdAutoClickOff", std::make_shared<UserCmdAutoClick>(*autoClick, UserCmdAutoClick::kOff));
    addUserCmd("UserCmdAutoClickOffExclusive",
               std::make_shared<UserCmdAutoClick>(*autoClick, UserCmdAutoClick::kOffExclusive));
    addUserCmd("UserCmdAutoClickToggle", std::make_shared<UserCmdAutoClick>(*autoClick, UserCmdAutoClick::kToggle));
    // MaxWaitTimePerChar from the AutoClick map, 400 when absent, bounds the per-character wait
    // setting.
    const std::int32_t maxMsPerChar = getOptionInt(reader_->getOptionMap("AutoClick"), "MaxWaitTimePerChar", 400);
    getUserSettingManager()->addItem(std::make_shared<SettingItemAutoClickWaitPerChar>(*autoClick, maxMsPerChar));
    getUserSettingManager()->addItem(std::make_shared<SettingItemAutoClickVoiceEnabled>(*autoClick));
    // String input opens its window over the screen area.
    const auto inputCommands =
        hold(inputStringCommands_, "InputStringCmdExecutorZaf",
             std::make_shared<InputStringCmdExecutorZaf>(*getVariableManager(), getScreenArea().get()));
    getDecoder()->addExecutor(inputCommands.get());
    return layerBuilt(8);
}

// Builds layer 9 on layer 8: waits, timers, the event manager, the layer and timer events, the
// functional handlers and the save summarizers.
bool AppSystem::initEvents() {
    if (!initInteraction()) return false;
    getDecoder()->addExecutor(
        hold(waitCommands_, "WaitCmdExecutor", std::make_shared<WaitCmdExecutor>(getExecSpeed())).get());
    // The scenario's timers pause with the game; their record comes before
    // the timer events', and both before the event manager's.
    const auto timers = std::make_shared<TimerManager>();
    // The timer manager is not held through hold. It is registered with a cleanup that removes it
    // as a pause listener, and the weak pointer skips that when the pause state is already gone.
    timerManager_ = timers;
    getPauseState()->addListener(timers.get());
    services_.pushRegistered("TimerManager", timers,
                             [pause = std::weak_ptr<PauseState>(getPauseState()), listener = timers.get()] {
                                 if (const auto state = pause.lock()) state->removeListener(listener);
                             });
    addGameContextHolder(timers.get());
    const auto timerEvents =
        hold(timerEvents_, "TimerEventSource", std::make_shared<TimerEventSource>(reader_.get(), timers));
    addGameContextHolder(timerEvents.get());
    initTimerFunctions(*getNativeFunctionManager(), timers);
    // Managed events and the event loop; the loop command waits with the decoder.
    const auto events = hold(eventManager_, "EventManager",
                             std::make_shared<EventManager>(*getVariableManager(), reader_.get(), *getDecoder()));
    addGameContextHolder(events.get());
    getDecoder()->addExecutor(hold(eventManagerCommands_, "EventManagerCmdExecutor",
                                   std::make_shared<EventManagerCmdExecutor>(*events))
                                  .get());
    initEventManagerFunctions(*getNativeFunctionManager(), *events);
    const auto functional = hold(functionalHandlers_, "FunctionalEventHandlerManager",
                                 std::make_shared<FunctionalEventHandlerManager>());
    addGameContextHolder(functional.get());
    initFunctionalEventHandlerFunctions(*getNativeFunctionManager(), functional);
    // The functional event handlers, the layer events and the timer events come here.
    // Layer events: mouse actions and keys on layers, managed and functional.
    const auto layers = getLayerManager();
    const auto layerMouse = hold(layerMouseEvents_, "LayerMouseEventSource",
                                 std::make_shared<LayerMouseEventSource>(events.get(), layers, reader_.get(),
                                                                         getPauseState()));
    // Mouse and key sources are added as event types before the executor that takes both.
    events->addEventType(layerMouse);
    const auto layerKeys = hold(layerKeyEvents_, "LayerKeyEventSource",
                                std::make_shared<LayerKeyEventSource>(events.get(), layers, reader_.get()));
    events->addEventType(layerKeys);
    getDecoder()->addExecutor(hold(layerEventCommands_, "LayerEventCmdExecutor",
                                   std::make_shared<LayerEventCmdExecutor>(*events, *layerMouse, *layerKeys))
                                  .get());
    initLayerEventFunctions(*getNativeFunctionManager(), *events, *layerMouse, *layerKeys, *reader_);
    // Each functional type is added to the manager before its functions are registered; all three
    // read layers from the same manager.
    const auto mouseFunctional = hold(layerMouseFunctional_, "LayerMouseFunctionalEventHandlerType",
                                      std::make_shared<LayerMouseFunctionalEventHandlerType>(
                                          *getVariableManager(), *getNativeFunctionManager(), *reader_, layers));
    functional->addType(mouseFunctional);
    initLayerMouseFunctionalEventHandlerFunctions(*getNativeFunctionManager(), functional, mouseFunctional, layers,
                                                  getScreenInputComponent());
    const auto keyFunctional = hold(layerKeyFunctional_, "LayerKeyFunctionalEventHandlerType",
                                    std::make_shared<LayerKeyFunctionalEventHandlerType>(
                                        *getVariableManager(), *getNativeFunctionManager(), *reader_, layers));
    functional->addType(keyFunctional);
    initLayerKeyFunctionalEventHandlerFunctions(*getNativeFunctionManager(), functional, keyFunctional);
    const auto cmdKeyFunctional = hold(layerCmdKeyFunctional_, "LayerCmdKeyFunctionalEventHandlerType",
                                       std::make_shared<LayerCmdKeyFunctionalEventHandlerType>(
                                           *getVariableManager(), *getNativeFunctionManager(), *reader_, layers));
    functional->addType(cmdKeyFunctional);
    initLayerCmdKeyFunctionalEventHandlerFunctions(*getNativeFunctionManager(), functional, cmdKeyFunctional,
                                                   *reader_);
    // Timer events: the source as an event kind, the "Timer" handlers, the commands.
    timerEvents->setEventManager(events.get());
    events->addEventType(timerEvents);
    const auto timerFunctional = hold(timerFunctionalHandlers_, "TimerFunctionalEventHandlerType",
                                      std::make_shared<TimerFunctionalEventHandlerType>(
                                          *getVariableManager(), *getNativeFunctionManager(), *reader_, timers));
    functional->addType(timerFunctional);
    initTimerFunctionalEventHandlerFunctions(*getNativeFunctionManager(), functional, timerFunctional);
    getDecoder()->addExecutor(hold(timerEventCommands_, "TimerEventCmdExecutor",
                                   std::make_shared<TimerEventCmdExecutor>(*events, *timerEvents, *timers))
                                  .get());
    initTimerEventFunctions(*getNativeFunctionManager(), *events, *timerEvents);
    // The summarizers of the save files; the chapter also goes with each game.
    const auto chapter = hold(chapterSummarizer_, "ContextSummarizerChapter",
                              std::make_shared<ContextSummarizerChapter>());
    addGameContextHolder(chapter.get());
    const auto comment = hold(commentSummarizer_, "ContextSummarizerComment",
                              std::make_shared<ContextSummarizerComment>());
    const auto date = hold(dateSummarizer_, "ContextSummarizerDate", std::make_shared<ContextSummarizerDate>());
    // Summarizers are added as date, then chapter, then comment; layer 10 adds the thumbnail,
    // text, and play time ones after these.
    addContextSummarizer(date.get());
    addContextSummarizer(chapter.get());
    addContextSummarizer(comment.get());
    return layerBuilt(9);
}
// Builds layer 10 on layer 9: thumbnail and text summarizers, the file header, play time, the save
// and load gate, context commands, the resume setting and message boxes.
bool AppSystem::initSaving() {
    if (!initEvents()) return false;
    // The screen as the whole layer tree shows it, and the text of the built-in area.
    const auto thumbnail = hold(thumbnailSummarizer_, "ContextSummarizerThumbnail",
                                std::make_shared<ContextSummarizerThumbnail>(
                                    std::weak_ptr<lumo::imagecompo::Component>(getScreenArea()),
                                    reader_->getOptionInt("SaveThumbnailSizeX", 240),
                                    reader_->getOptionInt("SaveThumbnailSizeY", 180)));
    addContextSummarizer(thumbnail.get());
    const auto text = hold(textAreaSummarizer_, "ContextSummarizerTextArea",
                           std::make_shared<ContextSummarizerTextArea>(getTextArea()));
    addContextSummarizer(text.get());
    // The rich header, only for a game that names itself.
    static const std::u16string kNoText;
    // Missing options give empty strings; the header gets the chapter and comment summarizers and
    // the thumbnail.
    getContextManager()->setFileHeader(ContextFileHeaderRich::create(
        reader_->getOptionString("ContextFileGameGuid", kNoText), reader_->getOptionString("Title", kNoText),
        getChapterSummarizer(), getCommentSummarizer(), thumbnail));
    // Play time counts over every run, so it goes with the persistent data.
    const auto useTime = hold(useTime_, "UseTimeCounter", std::make_shared<pwlsys::UseTimeCounter>(playTimeClock_));
    addSystemContextHolder(useTime.get());
    addContextSummarizer(hold(useTimeSummarizer_, "ContextSummarizerUseTime",
                              std::make_shared<pwlsys::ContextSummarizerUseTime>(useTime))
                             .get());
    // The gate's two command sets go with each game before the gate itself.
    const auto gate =
        hold(saveLoadGate_, "UserSaveLoadProxy", std::make_shared<UserSaveLoadProxy>(getContextManager()));
    addGameContextHolder(gate.get());
    // The lambda lets the scenario's context commands write the persistent data mid-run through
    // savePersistentData, including the move of an unreadable file.
    const auto contextCommands =
        hold(contextCommands_, "ContextCmdExecutor",
             std::make_shared<ContextCmdExecutor>(*getContextManager(), *getUserCmdManager(),
                                                  getChapterSummarizer().get(), *gate,
                                                  [this] { return savePersistentData(); }));
    getDecoder()->addExecutor(contextCommands.get());
    // Read at exit; stored with the player's settings.
    getUserSettingManager()->addItem(
        hold(resumeSetting_, "SettingItemResumeOnStartup", std::make_shared<SettingItemResumeOnStartup>()));
    // Boxes open over the root of the component tree.
    const auto screenInput = getScreenInputComponent();
    // Made here so the commands of layers 11 and 12 that take getMessageBoxFactory find it.
    hold(messageBoxes_, "MessageBoxFactoryZaf",
         std::shared_ptr<MessageBoxFactory>(std::make_shared<MessageBoxFactoryZaf>(screenInput.get())));
    return layerBuilt(10);
}

// Builds layer 11 on layer 10: keys, the main menu, skip, exit, restart and rewind.
bool AppSystem::initPlayerCommands() {
    if (!initSaving()) return false;
    // The key sender, the main menu and the skip command come first.
    initKeySender();
    // The main menu is added only when the user command manager exists; it is also kept in
    // mainMenu_.
    if (const auto commands = getUserCmdManager()) {
        auto menu = std::make_shared<UserCmdMainMenuZaf>(getScreenInputComponent().get(), getPauseState(), *commands,
                                                         reader_, externalOpener_.get());
        mainMenu_ = menu;
        addUserCmd("UserCmdMainMenuZaf", std::move(menu));
    }
    addUserCmd("UserCmdSkipCommand", std::make_shared<UserCmdSkipCommand>(*getDecoder()));
    addUserCmd("UserCmdSkipFeed", std::make_shared<UserCmdSkipFeed>(*getDecoder()));
    addUserCmd("UserCmdExit", std::make_shared<UserCmdExit>(getMainWindow(), getMessageBoxFactory().get()));
    addUserCmd("UserCmdRestart",
               std::make_shared<UserCmdRestart>(getContextManager().get(), getMessageBoxFactory().get()));
    const auto contexts = getContextManager();
    // MaxCount in UserCmdRewind, 0 when absent, is turned into a history limit before the rewind
    // command is made.
    contexts->setHistoryLimit(
        historyLimitForRewindCount(getOptionInt(reader_->getOptionMap("UserCmdRewind"), "MaxCount", 0)));
    addUserCmd("UserCmdRewind", std::make_shared<UserCmdRewind>(*contexts, *getPauseState(), getMessageBoxFactory()));
    return layerBuilt(11);
}

// The top of the chain: calling it builds layers 1 to 12 in order and stops at the first failure.
bool AppSystem::initGameExtensions() {
    if (!initPlayerCommands()) return false;
    // The save and load commands come first.
    initSaveLoadCommands();
    addUserCmd("UserCmdConfigZaf",
               std::make_shared<UserCmdConfigZaf>(getUserSettingManager(), getScreenInputComponent().get(),
                                                  getPauseState(), getAudioManager(), reader_,
                                                  getVirtualFontNameTable(), getMessageBoxFactory()));
    // Copy is off by default, the volume 10000, the object 1 and the class 0; the replay command
    // below is set from the same values.
    const SecOptionMapPtr voiceOptions = reader_->getOptionMap("UserCmdMsgHist");
    UserCmdMsgHistZaf::Options historyOptions;
    historyOptions.copyEnabled = getOptionInt(voiceOptions, "CopyEnabled", 0) != 0;
    historyOptions.audioVolume = getOptionInt(voiceOptions, "AudioVolume", 10000);
    historyOptions.audioObjectId = getOptionInt(voiceOptions, "AudioObjectId", 1);
    historyOptions.audioClassId = getOptionInt(voiceOptions, "AudioClassId", 0);
    addUserCmd("UserCmdMsgHistZaf",
               std::make_shared<UserCmdMsgHistZaf>(getScreenInputComponent().get(), *getPauseState(),
                                                   *getAudioManager(), *getMessageHistoryBuffer(), historyOptions,
                                                   getContextManager().get(), getMessageBoxFactory()));
    auto replay = std::make_shared<UserCmdReplayLastVoice>(*getMessageHistoryBuffer(), *getAudioManager());
    replay->setAudioClassId(historyOptions.audioClassId);
    replay->setFirstChannel(historyOptions.audioObjectId);
    replay->setVolume(historyOptions.audioVolume);
    addUserCmd("UserCmdReplayLastVoice", std::move(replay));
    // The mapper loads its mappings as soon as it is made.
    hold(fontMapper_, "ZafVirtualFontMapper",
         std::make_shared<ZafVirtualFontMapper>(getVirtualFontNameTable(), getScreenInputComponent().get()))
        ->loadMappings(*reader_);
    // The stage in the coordinates of the screen area (the whole screen at
    // the root's origin); the actors go with each game, the declarations
    // with the persistent data.
    const auto stage = hold(stage_, "Stage",
                            std::make_shared<tov5stage::Stage>(reader_.get(), getLayerManager().get(),
                                                               getTextAreaSelector().get(), getScreenArea().get()));
    addGameContextHolder(stage.get());
    // The stage's static information goes with the persistent data, while the stage itself goes
    // with each game.
    addSystemContextHolder(stage->staticInfo().get());
    const auto stageCommands = hold(stageCommands_, "StageCmdExecutor",
                                    std::make_shared<tov5stage::StageCmdExecutor>(stage, *getVariableManager()));
    getDecoder()->addExecutor(stageCommands.get());
    // The capture executor is the last executor added to the decoder.
    const auto capture = hold(layerCapture_, "LayerBmpCaptureCmdExecutor",
                              std::make_shared<tov5ext::LayerBmpCaptureCmdExecutor>(*getLayerManager()));
    getDecoder()->addExecutor(capture.get());
    return layerBuilt(12);
}

}  // namespace tov
