// Layers 1 to 3 of the system object: the context, the scenario machine, and
// the screen with the scenario's resources.

#include "commands/CalcCmdExecutor.h"
#include "commands/DecoderCmdExecutor.h"
#include "commands/ImageResourceCmdExecutor.h"
#include "commands/ResourceCmdExecutor.h"
#include "engine/context/ContextManager.h"
#include "engine/pause/PauseState.h"
#include "engine/pause/ScenarioPauseState.h"
#include "engine/readmarks/ResourceReadCheckList.h"
#include "engine/shell/AppSettingsBase.h"
#include "game/AppSystem.h"
#include "platform/core/Window.h"
#include "platform/util/DisplaySettings.h"
#include "save/features/ContextSummarizerRequiredFeatures.h"
#include "save/features/FeatureCmdExecutor.h"
#include "save/features/FeatureMap.h"
#include "save/features/GameFeatureRequest.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/RandomGenerator.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/decoder/DecoderTimer.h"
#include "scenario/file/SecReader.h"
#include "scenario/vars/VariableManager.h"
#include "screen/screen2d/Screen2DByWindow.h"
#include "textpres/history/MessageHistoryBuffer.h"
#include "textpres/history/MessageHistoryCmdExecutor.h"

namespace tov {

// Builds layer 1, the context manager, entirely from the scenario's options plus the user folder,
// then returns layerBuilt(1); every higher layer's init calls this first and stops when it returns
// false.
bool AppSystem::initContext() {
    const auto contexts = hold(contextManager_, "ContextManager", std::make_shared<ContextManager>());
    // Paths are the folder and a file name joined: the folder ends with "/".
    std::u16string folder = getUserFolder();
    // Only a trailing "/" counts, so "saves" becomes "saves/" and a folder ending in a backslash
    // also gets "/" appended; an empty folder stays empty.
    if (!folder.empty() && folder.back() != u'/') folder.push_back(u'/');
    contexts->setContextDirectory(std::move(folder));
    // Being static, the fallback outlives this call, so the references in title and version stay
    // valid even when the fallback is what comes back.
    static const std::u16string kEmpty;
    // Lookup order is ContextTitle, then Title, then empty; the version below likewise tries
    // GameContextVersion before ContextVersion.
    const std::u16string& title = reader_->getOptionString("ContextTitle", reader_->getOptionString("Title", kEmpty));
    const std::u16string& version =
        reader_->getOptionString("GameContextVersion", reader_->getOptionString("ContextVersion", kEmpty));
    // For title "Foo" and version "2" this gives "TOV5 GAME CONTEXT FILE:Foo:2"; with both missing
    // it is "TOV5 GAME CONTEXT FILE::".
    contexts->setFileTitle(u"TOV5 GAME CONTEXT FILE:" + title + u":" + version);
    contexts->setVersionCode(reader_->getOptionInt("GameContextVersionCode", 0));
    contexts->setKey(reader_->getOptionInt("ContextKey", 0));
    contexts->setExtension(getContextFileExtension());
    contexts->setSlotPrefix(reader_->getOptionString("ContextFileNamePrefixSlot", u"slot"));
    contexts->setQuickPrefix(reader_->getOptionString("ContextFileNamePrefixQuick", u"quick"));
    contexts->setQuickCount(reader_->getOptionInt("ContextMaxRecentFilesQuick", 10));
    // Any nonzero value turns saving the queue on; a missing option turns it off.
    contexts->setSaveHistoryInFile(reader_->getOptionInt("SaveGameContextQueue", 0) != 0);
    return layerBuilt(1);
}

// Layers build bottom up by calling the one below, so calling initScreenAndResources alone builds
// layers 1 to 3 in order, and a failure anywhere stops the ones above it.
bool AppSystem::initScenarioMachine() {
    if (!initContext()) return false;
    const auto natives = hold(natives_, "NativeFunctionManager", std::make_shared<NativeFunctionManager>());
    const auto pause = hold(pauseState_, "PauseState", std::make_shared<PauseState>());
    const auto scenarioPause =
        hold(scenarioPause_, "ScenarioPauseState", std::make_shared<ScenarioPauseState>(pause));
    // Registering the scenario pause state as a game context holder makes it part of the game
    // context.
    addGameContextHolder(scenarioPause.get());
    scenarioPause->initNativeFunctions(*natives);

    // A scenario whose variables cannot be built was logged; nothing can run over it.
    const auto variables = VariableManager::create(*reader_);
    // stepPassed with a false condition makes this return false before the decoder or any executor
    // exists.
    if (!stepPassed(variables != nullptr, u"VariableManager")) return false;
    hold(variables_, "VariableManager", variables);
    // The variables' game and system parts are registered separately, as a game context holder and
    // as a system context holder.
    addGameContextHolder(&variables->gameContext());
    addSystemContextHolder(&variables->systemContext());

    // The decoder receives raw pointers; the objects stay alive because hold stores each one in
    // its member field.
    const auto decoder = hold(decoder_, "Decoder",
                              std::make_shared<Decoder>(variables.get(), natives.get(), reader_.get(),
                                                        DecoderTimerLumoTimer::create()));
    // The decoder is added as a listener on the pause state.
    pause->addListener(decoder.get());
    addGameContextHolder(decoder.get());

    const auto reads = hold(resourceReads_, "ResourceReadCheckList", std::make_shared<ResourceReadCheckList>(*reader_));
    addSystemContextHolder(reads.get());

    // Executors are added in build order: decoder commands here, then in layer 3 calc, resources,
    // image resources, features and message history.
    decoder->addExecutor(hold(decoderCommands_, "DecoderCmdExecutor", std::make_shared<DecoderCmdExecutor>()).get());
    return layerBuilt(2);
}

bool AppSystem::initScreenAndResources() {
    if (!initScenarioMachine()) return false;
    const auto window = getMainWindow();
    // Without a main window the screen cannot be created, so layer 3 stops here.
    if (!stepPassed(window != nullptr, u"main window")) return false;
    const auto screen = hold(screen_, "Screen2DByWindow", std::make_shared<lumo::screen2d::Screen2DByWindow>(window));
    // The stored values apply to the process's record, kept by the screen's backend.
    lumo::screen2d::FullscreenSettings fullscreen = screen->getFullscreenSettings();
    // The screen's current values serve as defaults; only fields the stored settings override
    // change before they are written back.
    readFullscreenSettings(fullscreen);
    screen->setFullscreenSettings(fullscreen);

    const auto random = hold(random_, "RandomGenerator", std::make_shared<RandomGenerator>());
    addGameContextHolder(random.get());
    const auto calc =
        hold(calcCommands_, "CalcCmdExecutor", std::make_shared<CalcCmdExecutor>(*getVariableManager(), *random));
    calc->initNativeFunction(*getNativeFunctionManager());
    getDecoder()->addExecutor(calc.get());

    const auto reads = getResourceReadCheckList();
    const auto resources =
        hold(resourceCommands_, "ResourceCmdExecutor", std::make_shared<ResourceCmdExecutor>(*reads));
    getDecoder()->addExecutor(resources.get());
    initResourceFunctions(*getNativeFunctionManager(), *reads);
    const auto images =
        hold(imageResourceCommands_, "ImageResourceCmdExecutor", std::make_shared<ImageResourceCmdExecutor>(*reader_));
    getDecoder()->addExecutor(images.get());
    initImageResourceFunctions(*getNativeFunctionManager(), *reader_);
    // Optional content: the scenario's feature table, the features the game
    // depends on (saved with it) and the scenario's commands over both.
    const auto features = hold(featureMap_, "FeatureMap", FeatureMap::create(*reader_));
    // The request holds the feature map and registers as a game context holder.
    const auto request = hold(featureRequest_, "GameFeatureRequest",
                              std::make_shared<GameFeatureRequest>(reader_.get(), features));
    addGameContextHolder(request.get());
    const auto featureCommands = hold(featureCommands_, "FeatureCmdExecutor",
                                      std::make_shared<FeatureCmdExecutor>(features, request, reader_));
    featureCommands->initNativeFunctions(*getNativeFunctionManager());
    getDecoder()->addExecutor(featureCommands.get());
    // The summarizer reads the same request object, so the required features can go into the
    // context summaries.
    addContextSummarizer(hold(featureSummarizer_, "ContextSummarizerRequiredFeatures",
                              std::make_shared<ContextSummarizerRequiredFeatures>(request))
                             .get());

    const auto history =
        hold(messageHistory_, "MessageHistoryBuffer", std::make_shared<MessageHistoryBuffer>());
    addGameContextHolder(history.get());
    const auto historyCommands = hold(messageHistoryCommands_, "MessageHistoryCmdExecutor",
                                      std::make_shared<MessageHistoryCmdExecutor>(*history, getContextManager().get()));
    getDecoder()->addExecutor(historyCommands.get());
    initMessageHistoryFunctions(*getNativeFunctionManager(), *history, *reader_);
    return layerBuilt(3);
}

// Copies the fullscreen fields into a DisplaySettings value, lets readDisplaySettings overwrite
// them from the stored settings, then copies them back; bits map to bits per pixel and freq to
// refresh rate. Without a reader, settings are left unchanged.
void AppSystem::readFullscreenSettings(lumo::screen2d::FullscreenSettings& settings) const {
    if (!reader_) return;
    // The switches come later, through their setting items.
    lumo::util::DisplaySettings values;
    values.fullscreenWidth = settings.fullscreenWidth;
    values.fullscreenHeight = settings.fullscreenHeight;
    values.fullscreenBits = settings.fullscreenBitsPerPixel;
    values.fullscreenFreq = settings.fullscreenRefreshRate;
    values.fullscreenStretchMethod = settings.fullscreenStretchMethod;
    // AppSettingsReader wraps the scenario reader as the source the stored display settings are
    // read from.
    AppSettingsReader stored(*reader_);
    lumo::util::readDisplaySettings(stored, values);
    settings.fullscreenWidth = values.fullscreenWidth;
    settings.fullscreenHeight = values.fullscreenHeight;
    settings.fullscreenBitsPerPixel = values.fullscreenBits;
    settings.fullscreenRefreshRate = values.fullscreenFreq;
    settings.fullscreenStretchMethod = values.fullscreenStretchMethod;
}

}  // namespace tov
