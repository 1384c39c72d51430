#include "game/AppBase.h"

#include <algorithm>
#include <optional>

#include "engine/context/ContextManager.h"
#include "engine/shell/HandOverSender.h"
#include "engine/shell/MainWindow.h"
#include "engine/shell/MainWindowPlacement.h"
#include "engine/shell/UserFolder.h"
#include "engine/uistyle/UIStyleSheetLoader.h"
#include "game/AppSystem.h"
#include "game/DefaultScenarioPath.h"
#include "game/RefusedSaveFolderBox.h"
#include "platform/core/HandOver.h"
#include "platform/core/LoadableModule.h"
#include "platform/core/TimerTask.h"
#include "platform/core/Window.h"
#include "platform/i18n/TextDomain.h"
#include "platform/io/FileSystem.h"
#include "platform/log/Log.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/file/GlobalAppId.h"
#include "scenario/file/SecReader.h"

namespace tov {
namespace {

constexpr char kTextDomain[] = "velmarin_sys";
// A second start whose requests reached no game says why; another program
// holding the lock (a companion tool) is named by its program file.
constexpr const char* kSaveDataInUseMessage =
    lumo::i18n::messageId("The save data are in use by %s; end it, then start the game again.");
constexpr const char* kNoGameAnsweredMessage =
    lumo::i18n::messageId("No running game answered; the requests were not handed over.");
// Start-up times go to outputs at this level or above ("--log-level DebugString:5").
constexpr std::int32_t kLevelTrace = 5;

std::int64_t monotonicMicroseconds(std::chrono::steady_clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
}

}  // namespace

// Logs the end of the main loop's first timer pass, the one that runs the
// scenario's first step: the decoder's timer is due at the same time and
// was scheduled before it.
class AppBase::FirstStepMark final : public lumo::core::TimerTask {
public:
    void run() override {
        lumo::log::write(kLevelTrace, u"Start-up: first scenario step at %lld us",
                         monotonicMicroseconds(std::chrono::steady_clock::now()));
    }
};

AppBase::AppBase(const std::u16string& name)
    : App(name), system_(std::make_unique<AppSystem>()), firstStepMark_(std::make_unique<FirstStepMark>()) {}

AppBase::~AppBase() {
    lumo::core::TimerTask::cancel(firstStepMark_.get());
    stopHandOverServer();
    if (system_) {
        system_->shutdown();
        system_.reset();
    }
}

std::u16string AppBase::findDefaultScenarioPath() { return getDefaultScenarioPath(); }

void AppBase::markStep(const char* step) {
    const auto now = std::chrono::steady_clock::now();
    const auto took = now - stepStart_;
    lumo::log::write(kLevelTrace, u"Start-up: %S took %d us", step,
                     static_cast<std::int32_t>(std::chrono::duration_cast<std::chrono::microseconds>(took).count()));
    stepStart_ = now;
}

bool AppBase::init() {
    stepStart_ = std::chrono::steady_clock::now();
    if (!runStartUp()) return false;
    started_ = true;
    lumo::core::TimerTask::schedule(firstStepMark_.get(), 0);
    return true;
}

bool AppBase::runStartUp() {
    // Without a catalogue the messages stay English.
    lumo::i18n::loadTextDomain(kTextDomain);
    lumo::i18n::setTextDomain(kTextDomain);
    readStartArguments();
    // Logged once the command line has set the levels.
    lumo::log::write(kLevelTrace, u"Start-up: began at %lld us", monotonicMicroseconds(stepStart_));
    // Beside the program in the build tree, under the prefix once installed
    // (platform/core/ProgramFiles.h).
    lumo::log::write(kLevelTrace, u"Start-up: scenario %s, modules from %s", scenarioPath_,
                     lumo::core::getLoadableModuleDirectory());
    markStep("catalogue and command line");

    if (!openScenario(*system_, scenarioPath_, kSystemName, kCompatibleVersion, kExtensionVersion))
        return stopStartUp(u"the scenario was not opened");
    markStep("scenario");

    // A folder passed over makes the folder used, so that its log keeps why
    // at the first start too.
    const FoundUserFolder userFolder = findUserFolderToLogIn(system_->getSecReader().get());
    if (!userFolder.folder.empty())
        lumo::log::openUserLogFile(lumo::io::fs::joinPath(userFolder.folder, lumo::log::kUserLogFileName));
    applyPendingLogLevels();
    // Only now, so that the log of the folder used keeps why the player's
    // folder was passed over.
    warnOfRefusedUserFolders(userFolder);
    markStep("user log");

    if (!takeSingleInstanceLock()) return false;
    markStep("single-instance lock");

    // Once a run, in the copy that goes on: the saves keep going elsewhere
    // until the player mends the folder or chooses another.
    if (const std::optional<StartUpBox> box = makeRefusedSaveFolderBox(userFolder)) system_->ask(*box);

    const SecReader& reader = *system_->getSecReader();
    const std::shared_ptr<lumo::core::Window> window = createMainWindow(reader);
    if (!window) return stopStartUp(u"the main window could not be created");
    setMainWindow(window);
    markStep("main window");

    // The built-in sheet when no sheet was named or the named one fails;
    // the game starts either way.
    loadUIStyleSheet(styleSheetPath_, reader);
    markStep("style sheet");

    system_->setApplication(this);
    if (!system_->init()) return stopStartUp(u"the game's services could not be built");
    startHandOverServer();
    markStep("system object");

    const std::shared_ptr<Decoder> decoder = system_->getDecoder();
    if (!decoder) return stopStartUp(u"the scenario has no decoder");
    auto& listeners = decoder->listeners();
    if (std::find(listeners.begin(), listeners.end(), this) == listeners.end()) decoder->addListener(this);
    if (!system_->startScenario()) return stopStartUp(u"the scenario could not be started");
    markStep("scenario start");

    // A resume file wins over a save file named on the command line.
    if (system_->resumeOnStartup()) {
        markStep("resume");
        return true;
    }
    const std::u16string startFile = findStartContextFile();
    const auto contexts = system_->getContextManager();
    if (startFile.empty() || !contexts) return true;
    if (contexts->loadGame(startFile)) {
        markStep("start file");
        return true;
    }
    lumo::log::write(lumo::log::kLevelWarning, u"The save file %s could not be loaded; the game starts anew.", startFile);
    if (!contexts->resetGame()) return stopStartUp(u"the game could not be reset");
    markStep("start file");
    return true;
}

bool AppBase::stopStartUp(const char16_t* step) {
    // The step has logged why, where it knows; this line says that the
    // program ends here, so no failed start ends in silence.
    lumo::log::write(lumo::log::kLevelWarning, u"Start-up stopped: %s.", step);
    return false;
}

bool AppBase::takeSingleInstanceLock() {
    const std::u16string id = makeGlobalAppId(*system_->getSecReader());
    if (id.empty() || getPlatform().acquireSingleInstanceMutex(&id)) return true;
    const HandOverOutcome outcome = sendToRunningInstance(id);
    // No game runs while another program holds the lock.
    const std::u16string holder = getPlatform().getSingleInstanceHolder();
    if (outcome != HandOverOutcome::Received && !holder.empty()) {
        lumo::log::write(lumo::log::kLevelError, lumo::i18n::translate(kSaveDataInUseMessage), holder);
        return false;
    }
    if (outcome == HandOverOutcome::NotReceived) {
        lumo::log::write(lumo::log::kLevelError, u"%s", lumo::i18n::translate(kNoGameAnsweredMessage));
        return false;
    }
    handedOver_ = true;
    lumo::log::write(lumo::log::kLevelWarning, u"%s",
                     lumo::i18n::translate("The game is running already; the requests were handed to it."));
    return false;
}

void AppBase::startHandOverServer() {
    const auto receiver = system_->getExternalCommandReceiver();
    const std::u16string id = makeGlobalAppId(*system_->getSecReader());
    if (!receiver || id.empty()) return;
    handOver_ = tov::startHandOverServer(id, *receiver);
    if (handOver_) getMainLoop().addSignalWaitObject(handOver_.get());
}

void AppBase::stopHandOverServer() {
    if (!handOver_) return;
    getMainLoop().removeSignalWaitObject(handOver_.get());
    handOver_->stop();
    handOver_.reset();
}

void AppBase::onMainWindowDestroyed() {
    // The hand-over server stays until the destructor: a handed-over request
    // may be what closed the window, and it is still being answered.
    // A start that failed writes nothing, and a window never shown has no
    // placement of the player's.
    if (started_ && !endedDuringStartUp() && system_ && system_->getSecReader())
        saveMainWindowPlacement(*system_->getSecReader(), getMainWindow().get());
}

void AppBase::onDecoderStopped(Decoder* decoder, std::int32_t) {
    if (decoder && decoder->stoppedByFault()) {
        stoppedByFault_ = true;
    } else if (system_) {
        // The scenario's own end leaves nothing to go on from.
        system_->noteScenarioEnded();
    }
    if (const auto& window = getMainWindow()) window->destroy();
}

void AppBase::readStartArguments() {
    scenarioPath_ = findDefaultScenarioPath();
    parseCommandLine();
}

void AppBase::parseCommandLine() {
    const int count = getCommandLineArgCount();
    const auto next = [this, count](int& i) { return ++i < count ? getCommandLineArg(i) : std::u16string(); };
    bool logLevelValue = false;
    for (int i = 0; i < count; ++i) {
        const std::u16string arg = getCommandLineArg(i);
        if (logLevelValue) {
            logLevelValue = false;
            addLogLevel(arg);
        } else if (arg == u"-s") {
            scenarioPath_ = next(i);
        } else if (arg == u"-k") {
            styleSheetPath_ = next(i);
        } else if (arg == u"-r") {
            reload_ = true;
        } else if (arg == u"-u") {
            userCmdNames_.push_back(next(i));
        } else if (arg == u"-na") {
            noActivate_ = true;
        } else if (arg == u"--log-level") {
            logLevelValue = true;
        } else if (!arg.empty() && arg[0] != u'-') {
            const std::u16string extension = lumo::io::fs::getExtension(arg);
            if (extension == u".zssl") {
                styleSheetPath_ = arg;
            } else if (extension == u".sec5") {
                if (scenarioPath_.empty()) scenarioPath_ = arg;
            } else {
                files_.push_back(arg);
            }
        }
    }
}

void AppBase::addLogLevel(std::u16string_view value) {
    const std::optional<lumo::log::LevelOption> option = lumo::log::parseLevelOption(value);
    if (!option) return;
    if (!lumo::log::setOutputLevel(option->output, option->level))
        pendingLogLevels_.push_back({option->output, option->level});
}

void AppBase::applyPendingLogLevels() {
    std::erase_if(pendingLogLevels_,
                  [](const PendingLogLevel& pending) { return lumo::log::setOutputLevel(pending.output, pending.level); });
}

std::u16string AppBase::findStartContextFile() {
    if (!system_ || !system_->getSecReader()) return {};
    const std::u16string extension = system_->getContextFileExtension();
    if (extension.empty()) return {};
    for (const std::u16string& file : files_)
        if (lumo::io::fs::getExtension(file) == extension) return lumo::io::fs::getFullPath(file);
    return {};
}

HandOverOutcome AppBase::sendToRunningInstance(const std::u16string& id) {
    HandOverRequests requests;
    requests.userCommands = userCmdNames_;
    requests.noActivate = noActivate_;
    requests.reload = reload_;
    requests.startFile = findStartContextFile();
    HandOverSocketChannel channel(id);
    return tov::sendToRunningInstance(channel, requests);
}

}  // namespace tov
