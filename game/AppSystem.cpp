/*
 * Builds and owns the game's service graph around one scenario reader. openSecReader and the two
 * checks come first. init then runs the layer chain through initGameExtensions, wires the
 * hand-over receiver and imported natives, and reads persistent data and user settings. Services
 * live in the ServiceStack, and the class keeps only weak slots to them, so each getter locks its
 * slot and yields null before creation or after release. The context-holder accessors forward to
 * the context manager, or give an empty list when there is none.
 */
#include "game/AppSystem.h"

#include <algorithm>

#include "engine/context/ContextManager.h"
#include "engine/settings/UserSettingManager.h"
#include "engine/shell/AppExternalCommandReceiver.h"
#include "engine/shell/ScenarioCheck.h"
#include "engine/shell/StoredKeyBindings.h"
#include "engine/shell/UserFolder.h"
#include "engine/usercmd/UserCmdManager.h"
#include "events/keys/KeyCmdSender.h"
#include "menus/mainmenu/MainMenuItems.h"
#include "menus/mainmenu/UserCmdMainMenuZaf.h"
#include "platform/core/App.h"
#include "platform/core/ExternalOpener.h"
#include "platform/i18n/TextDomain.h"
#include "platform/log/Log.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/file/SecReader.h"
#include "toolkit/keys/KeyBindings.h"

namespace tov {

// The reader stays empty until openSecReader succeeds; only the desktop opener exists from
// construction.
AppSystem::AppSystem() : externalOpener_(lumo::core::makeDesktopOpener()) {}

// Releasing before the reset means no service still holds or reads the reader while it goes.
AppSystem::~AppSystem() {
    // The newest services go first; the reader, which they all read, last.
    services_.releaseAll();
    reader_.reset();
}

std::shared_ptr<lumo::core::Window> AppSystem::getMainWindow() const {
    return app_ ? app_->getMainWindow() : nullptr;
}

// The member is replaced only after a successful open, so a failed open leaves any earlier reader
// in place.
bool AppSystem::openSecReader(const std::u16string& path) {
    auto reader = std::make_shared<SecReader>();
    if (!reader->open(path)) return false;
    reader_ = std::move(reader);
    return true;
}

bool AppSystem::checkScenarioCompatibility(std::u16string_view systemName, std::int32_t compatibleVersion,
                                           std::int32_t extensionVersion) const {
    return reader_ && isScenarioCompatible(*reader_, systemName, compatibleVersion, extensionVersion);
}

// Lines are appended, never cleared, so a caller's earlier entries stay. Without a reader there is
// nothing to check, and the result is true with nothing added.
bool AppSystem::checkRequiredFiles(std::vector<std::u16string>& missing) const {
    if (!reader_) return true;
    std::vector<std::u16string> lines = findMissingRequiredFiles(*reader_);
    const bool complete = lines.empty();
    missing.insert(missing.end(), lines.begin(), lines.end());
    return complete;
}

// Restarting the clock here makes the first layer's logged time count from init, not from
// construction.
bool AppSystem::init() {
    layerStart_ = std::chrono::steady_clock::now();
    if (!stepPassed(reader_ != nullptr, u"SecReader") || !initGameExtensions()) return false;
    // Created after the chain because it takes the main window, the user-command manager and the
    // message-box factory that the layers built.
    hold(receiver_, "AppExternalCommandReceiver",
         std::make_shared<AppExternalCommandReceiver>(getMainWindow(), getUserCmdManager(), getMessageBoxFactory()));
    if (!stepPassed(getNativeFunctionManager()->bindImportFunctions(reader_->getOptionTuple("IMPORT_FUNS")),
                    u"bindImportFunctions"))
        return false;
    // The persistent data are read before the first history point is recorded, so that point is
    // taken after them.
    if (!stepPassed(loadPersistentData(), u"loadPersistentData")) return false;
    // The state at start is the first point the game can go back to or save.
    if (const auto contexts = getContextManager();
        contexts && !stepPassed(contexts->recordHistoryPoint(), u"recordHistoryPoint"))
        return false;
    loadUserSettings();
    // Armed only here: any failed step above returns before these flags are set.
    saveOnExitArmed_ = true;
    resumeArmed_ = true;
    // The commands of the layers above the key sender get their actions now.
    if (const auto keys = getKeyCmdSender()) keys->registerKeyCommands();
    initMainMenuItems();
    return true;
}

// Runs last in init so every user command named by the menu items already exists. A missing menu,
// manager, "MainMenu" map or "Items" tuple leaves the menu's items unset.
void AppSystem::initMainMenuItems() {
    const auto menu = getMainMenuCommand();
    const auto commands = getUserCmdManager();
    if (!menu || !commands) return;
    const SecOptionMapPtr options = reader_->getOptionMap("MainMenu");
    const SecOptionTuplePtr items = options ? castToOptionTuple(options->find("Items")) : nullptr;
    if (items) menu->setItems(mainmenu::readItems(items, *commands));
}

bool AppSystem::startScenario() {
    const auto decoder = getDecoder();
    return decoder && decoder->start();
}

void AppSystem::loadUserSettings() {
    if (const auto settings = getUserSettingManager()) settings->load(*reader_);
    lumo::zaf::KeyBindings stored;
    readKeyBindings(*reader_, stored, lumo::zaf::KeyBindings::getDefault());
    // Without stored bindings the defaults count as they are now, with the
    // scenario's first strokes, even when something read the current map
    // before they were added.
    lumo::zaf::KeyBindings::setCurrent(stored.getActionNames().empty() ? lumo::zaf::KeyBindings::getDefault() : stored);
    userSettingsLoaded_ = true;
}

std::u16string AppSystem::getContextFileExtension() const { return tov::getContextFileExtension(reader_.get()); }

std::u16string AppSystem::getUserFolder() const { return tov::getUserFolder(reader_.get()); }

std::u16string AppSystem::getUserFolderFor(std::u16string_view manufacturer, std::u16string_view application,
                                           std::u16string_view category, bool create) const {
    return tov::getUserFolderFor(reader_.get(), manufacturer, application, category, create);
}

// A null manager or command adds nothing. The release action holds only weak pointers, so if the
// manager is already gone at release the removal is skipped.
void AppSystem::addUserCmd(std::string_view name, std::shared_ptr<UserCmd> command) {
    const auto manager = getUserCmdManager();
    if (!manager || !command) return;
    manager->addUserCmd(command);
    std::weak_ptr<UserCmdManager> weakManager = manager;
    services_.pushRegistered(name, command, [weakManager, command = std::weak_ptr<UserCmd>(command)] {
        if (const auto owner = weakManager.lock()) owner->removeUserCmd(command.lock());
    });
}

bool AppSystem::stepPassed(bool passed, std::u16string_view step) {
    if (!passed) lumo::log::write(lumo::log::kLevelError, u"Start-up step %s failed.", step);
    return passed;
}

// The result is always true so the call can end a chain of && steps. For example, a layer that
// ends 812 us after the one below logs "layer 3 took 812 us", and the clock then restarts for the
// next layer.
bool AppSystem::layerBuilt(std::int32_t layer) {
    constexpr std::int32_t kLevelTrace = 5;
    const auto now = std::chrono::steady_clock::now();
    lumo::log::write(kLevelTrace, u"Start-up: layer %d took %d us", layer,
                     static_cast<std::int32_t>(
                         std::chrono::duration_cast<std::chrono::microseconds>(now - layerStart_).count()));
    layerStart_ = now;
    return true;
}

// A static empty vector gives callers a valid reference even when no context manager exists.
const std::vector<ContextHolder*>& AppSystem::getGameContextHolders() const {
    static const std::vector<ContextHolder*> kNone;
    const auto contexts = getContextManager();
    return contexts ? contexts->getGameHolders() : kNone;
}

const std::vector<ContextHolder*>& AppSystem::getSystemContextHolders() const {
    static const std::vector<ContextHolder*> kNone;
    const auto contexts = getContextManager();
    return contexts ? contexts->getSystemHolders() : kNone;
}

const std::vector<ContextSummarizer*>& AppSystem::getContextSummarizers() const {
    static const std::vector<ContextSummarizer*> kNone;
    const auto contexts = getContextManager();
    return contexts ? contexts->getSummarizers() : kNone;
}

void AppSystem::addGameContextHolder(ContextHolder* holder) {
    if (const auto contexts = getContextManager()) contexts->addGameHolder(holder);
}

void AppSystem::addSystemContextHolder(ContextHolder* holder) {
    if (const auto contexts = getContextManager()) contexts->addSystemHolder(holder);
}

void AppSystem::addContextSummarizer(ContextSummarizer* summarizer) {
    if (const auto contexts = getContextManager()) contexts->addSummarizer(summarizer);
}

}  // namespace tov
