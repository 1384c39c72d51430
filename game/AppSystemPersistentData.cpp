// What outlives a run: the persistent data, read once at start and written
// at exit; the resume file, written at an exit before the scenario's end and
// used once by the next start; the save on exit; the user settings and key
// bindings.

#include "engine/context/ContextManager.h"
#include "engine/settings/SettingItemResumeOnStartup.h"
#include "engine/settings/UserSettingManager.h"
#include "engine/shell/StoredKeyBindings.h"
#include "game/AppSystem.h"
#include "platform/i18n/TextDomain.h"
#include "platform/io/FileSystem.h"
#include "platform/log/Log.h"
#include "save/gate/UserSaveLoadProxy.h"
#include "scenario/file/SecOption.h"
#include "scenario/file/SecReader.h"
#include "scenario/file/UserDataOptions.h"
#include "toolkit/keys/KeyBindings.h"

namespace tov {
namespace {

// The prefix every persistent source's expected title starts with; addSource appends
// "<title>:<version>", so a title "A" at version "2" is expected as this prefix followed by "A:2".
constexpr char16_t kSystemContextTitlePrefix[] = u"TOV5 SYSTEM CONTEXT FILE:";

// Where one game keeps its persistent data, and what its file must say.
struct PersistentSource {
    // Chooses the user folder through getUserFolderFor; its manufacturer, application and category
    // parts are what an earlier game's entry may override.
    RegistryNames names;
    std::u16string title;
    std::u16string version;
    // Stays 0 unless the scenario sets SystemContextVersionCode; earlier-game entries inherit this
    // game's code when they give none.
    std::int32_t versionCode = 0;
};

// Moves a file that could not be read to "<path>.bad", replacing an older
// one there, so the next write does not lose it.
void keepAsUnreadable(const std::u16string& path, const char16_t* what) {
    // Any older aside file is deleted first, so the ".bad" copy is always from the latest failure;
    // if the rename then fails, the file stays at its path and only the warning records it.
    const std::u16string aside = path + u".bad";
    lumo::io::fs::remove(aside);
    if (lumo::io::fs::rename(path, aside))
        lumo::log::write(lumo::log::kLevelWarning, u"The %s \"%s\" could not be read; it was kept as \"%s\".", what,
                         path, aside);
    else
        lumo::log::write(lumo::log::kLevelWarning, u"The %s \"%s\" could not be read, nor be renamed aside.", what,
                         path);
}

// A file name from the scenario names a file in the save folder, or nothing.
std::u16string fileNameInSaveFolder(const std::u16string& name, const char* option) {
    // An empty name passes through and callers read it as "no file". Only a single path component
    // is accepted, so "sub/resume.cfg" or "../x" is logged and turned into an empty name.
    if (name.empty() || lumo::io::fs::isSingleName(name)) return name;
    lumo::log::write(lumo::log::kLevelWarning, u"The option %S names \"%s\", which leaves the save folder; it is not used.",
                     option, name);
    return {};
}

}  // namespace

StartUpBox::Answer AppSystem::ask(const StartUpBox& box) const {
    // With no prompt installed, each box gets its default answer, so an unattended start answers
    // No to the "continue?" boxes and loadPersistentData returns false.
    return startUpPrompt_ ? startUpPrompt_(box) : box.defaultAnswer;
}

bool AppSystem::loadPersistentData() {
    // A second call after success returns at once; after a refused start the flag stays false, so
    // a later call tries the whole load again.
    if (persistentDataLoaded_) return true;
    const auto contexts = getContextManager();
    // Nothing to load without a context manager or scenario reader; returning true lets start-up
    // go on.
    if (!contexts || !reader_) return true;
    static const std::u16string kEmpty;
    contexts->setSystemFileName(reader_->getOptionString("SystemContextFileName", u"persists.cfg"));

    PersistentSource own;
    own.names = readRegistryNames(*reader_);
    // Falls back from ContextTitle to Title to empty, and below from SystemContextVersion to
    // ContextVersion, so the expected title can be built from whichever the scenario sets.
    own.title = reader_->getOptionString("ContextTitle", reader_->getOptionString("Title", kEmpty));
    own.version = reader_->getOptionString("SystemContextVersion", reader_->getOptionString("ContextVersion", kEmpty));
    own.versionCode = reader_->getOptionInt("SystemContextVersionCode", 0);
    // Each call registers one source with the context manager: its user folder (created if needed,
    // per the true argument), its full expected title and its version code.
    const auto addSource = [this, &contexts](const PersistentSource& source) {
        contexts->addSystemContextSource(
            getUserFolderFor(source.names.manufacturer, source.names.application, source.names.category, true),
            kSystemContextTitlePrefix + source.title + u":" + source.version, source.versionCode);
    };
    // This game's own source is registered before any earlier game's.
    addSource(own);
    // Earlier games whose data this one may start from; what an entry leaves
    // out is this game's.
    if (const SecOptionTuplePtr earlier = reader_->getOptionTuple("InitialSystemContextSources")) {
        for (const SecOptionPtr& element : earlier->elements) {
            const SecOptionMapPtr map = castToOptionMap(element);
            // Elements that are not option maps are skipped without a warning.
            if (!map) continue;
            PersistentSource source;
            // Each field not given falls back to this game's value: an entry with only
            // ContextTitle "Old" is searched for in this game's folder and with this game's
            // version, under the title "Old".
            source.names = readRegistryNames(map, own.names);
            source.title = getOptionString(map, "ContextTitle", own.title);
            source.version = getOptionString(map, "SystemContextVersion", own.version);
            source.versionCode = getOptionInt(map, "SystemContextVersionCode", own.versionCode);
            addSource(source);
        }
    }

    const std::int32_t status = contexts->loadSystemContext();
    // Loaded and missing are both quiet outcomes; a missing file just means starting with fresh
    // persistent data.
    if (status != ContextManager::kSystemContextLoaded && status != ContextManager::kSystemContextMissing) {
        lumo::log::write(lumo::log::kLevelWarning, u"The persistent data could not be read (result %d).", status);
        StartUpBox box;
        box.caption = lumo::i18n::translate("Error");
        // When a reset was refused, start-up fails whatever the player answers; the box only
        // informs.
        if (status == ContextManager::kSystemContextResetRefused) {
            box.text = lumo::i18n::translate("Failed to initialize persistent game data.");
            ask(box);
            return false;
        }
        if (status == ContextManager::kSystemContextUnopenable)
            box.text = lumo::i18n::translate("Failed to open persistent game data file. Do you want to continue?");
        else if (status == ContextManager::kSystemContextNewer)
            box.text = lumo::i18n::translate("Unsupported version of persistent game data. Do you want to continue?");
        else
            box.text = lumo::i18n::translate("Failed to read persistent game data. Do you want to continue?");
        // No is the default, so closing the box or having no prompt ends start-up instead of
        // risking the unreadable file.
        box.buttons = StartUpBox::Buttons::YesNo;
        box.defaultAnswer = StartUpBox::Answer::No;
        if (ask(box) != StartUpBox::Answer::Yes) return false;
        // Remembered so the first save moves the unreadable file aside instead of writing over it.
        persistentFileUnreadable_ = true;
    }
    // Set also after the player chose to continue past an unreadable file, so the load is not
    // retried in this run.
    persistentDataLoaded_ = true;
    return true;
}

bool AppSystem::savePersistentData() {
    const auto contexts = getContextManager();
    if (!contexts) return false;
    // The flag is cleared before the move, so only the first save after an unreadable load moves
    // the file aside. This applies whether the save comes from shutdown or from the scenario's
    // context commands.
    if (persistentFileUnreadable_) {
        persistentFileUnreadable_ = false;
        const std::u16string path = contexts->getSystemContextFilePath();
        // Only a regular file is moved; an empty path or a directory leaves the flag cleared and
        // nothing moved.
        if (!path.empty() && lumo::io::fs::isRegularFile(path)) keepAsUnreadable(path, u"persistent data file");
    }
    return contexts->saveSystemContext();
}

std::u16string AppSystem::getResumeFilePath() const {
    const auto contexts = getContextManager();
    if (!contexts || !reader_) return {};
    const std::u16string name =
        fileNameInSaveFolder(reader_->getOptionString("ResumeOnStartupFileName", u"resume.cfg"), "ResumeOnStartupFileName");
    // A name refused by fileNameInSaveFolder yields an empty path, which resumeOnStartup and
    // shutdown treat as "no resume file".
    return name.empty() ? std::u16string() : contexts->makeContextFilePath(name);
}

bool AppSystem::resumeOnStartup() {
    const auto contexts = getContextManager();
    const std::u16string path = getResumeFilePath();
    // False when there is nothing to resume: no manager, no usable name, no file, or a directory
    // in its place.
    if (!contexts || path.empty() || !lumo::io::fs::exists(path) || lumo::io::fs::isDirectory(path)) return false;
    // Used once, whatever the resume setting says now.
    if (contexts->loadGame(path)) {
        lumo::io::fs::remove(path);
    } else {
        contexts->resetGame();
        keepAsUnreadable(path, u"resume file");
    }
    return true;
}

// Off unless the scenario sets SaveOnExitEnabled to a non-zero integer.
bool AppSystem::isSaveOnExitEnabled() const { return reader_ && reader_->getOptionInt("SaveOnExitEnabled", 0) != 0; }

std::u16string AppSystem::getSaveOnExitFileName() const {
    if (!reader_) return {};
    // Defaults to "onexit" plus the context file extension, and is subject to the same single-name
    // rule as the resume file.
    return fileNameInSaveFolder(reader_->getOptionString("SaveOnExitFileName", u"onexit" + getContextFileExtension()),
                                "SaveOnExitFileName");
}

// Runs in a fixed order: resume file, save on exit, user settings and key bindings, then the
// persistent data last; each step is skipped when its service or flag is missing.
void AppSystem::shutdown() {
    const auto contexts = getContextManager();
    const auto gate = getSaveLoadGate();
    // The resume file: the game as it stands, or no stale file at all. A
    // game the scenario ended has nothing left to resume.
    if (reader_ && contexts && gate && resumeArmed_) {
        if (const std::u16string path = getResumeFilePath(); !path.empty()) {
            const auto setting = getResumeSetting();
            // Short-circuits, so saveGame runs only when the scenario has not ended and the resume
            // setting exists and is on.
            const bool saved = !scenarioEnded_ && setting && setting->getBool() &&
                               gate->saveGame(path, lumo::i18n::translate("for Resume On Startup"));
            // Any case that does not write a new resume file removes the old one, so the next
            // start cannot resume an older point.
            if (!saved && lumo::io::fs::exists(path)) lumo::io::fs::remove(path);
        }
    }
    // Needs both the scenario option and the armed flag; the save's result is not checked.
    if (reader_ && contexts && gate && isSaveOnExitEnabled() && saveOnExitArmed_) {
        if (const std::u16string name = getSaveOnExitFileName(); !name.empty()) {
            const std::u16string comment =
                reader_->getOptionString("SaveOnExitComment", lumo::i18n::translate("Auto Saved On Exit"));
            gate->saveGame(contexts->makeContextFilePath(name), comment);
        }
    }
    const auto settings = getUserSettingManager();
    // Settings and key bindings are written back only when they were loaded in this run; a failure
    // of either is logged and the rest of shutdown still runs.
    if (userSettingsLoaded_ && reader_ && settings) {
        if (!settings->save(*reader_))
            lumo::log::write(lumo::log::kLevelWarning, u"%s",
                             lumo::i18n::translate("The user settings could not be saved."));
        if (!writeKeyBindings(*reader_, lumo::zaf::KeyBindings::getCurrent()))
            lumo::log::write(lumo::log::kLevelWarning, u"%s",
                             lumo::i18n::translate("The key bindings could not be saved."));
    }
    // Skipped when loadPersistentData never succeeded, so an unread or refused file is not
    // overwritten.
    if (persistentDataLoaded_ && contexts && !savePersistentData())
        lumo::log::write(lumo::log::kLevelWarning, u"The persistent data could not be saved.");
}

}  // namespace tov
