// Layers 4 and 5 of the system object: user commands and user settings with
// the scenario's own setting items, then fast forward, sound, message speed
// and the virtual fonts.

#include "commands/ExecSpeedCmdExecutor.h"
#include "engine/audio/AudioCmdExecutor.h"
#include "engine/execspeed/ExecSpeed.h"
#include "engine/execspeed/UserCmdFastForward.h"
#include "engine/readmarks/CpmCheckList.h"
#include "events/usercmd/UserCmdCmdExecutor.h"
#include "engine/settings/MessageSpeed.h"
#include "engine/settings/SettingItemAnyInt.h"
#include "engine/settings/SettingItemVirtualFontName.h"
#include "engine/settings/SettingItemsAudio.h"
#include "engine/settings/SettingItemsDisplay.h"
#include "engine/settings/SettingItemsInput.h"
#include "engine/settings/SettingItemsSpeed.h"
#include "engine/settings/UserSettingManager.h"
#include "engine/settings/VirtualFontNameTable.h"
#include "engine/usercmd/UserCmdManager.h"
#include "events/usersetting/UserSettingCmdExecutor.h"
#include "game/AppSystem.h"
#include "media/manager/AudioFunctions.h"
#include "media/manager/AudioManager.h"
#include "media/player/AudioPlayerSdl.h"
#include "platform/core/Window.h"
#include "platform/core/WindowJoyToKey.h"
#include "platform/core/WindowMouseHider.h"
#include "platform/core/WindowScreenSaverSuppressor.h"
#include "platform/log/Log.h"
#include "platform/i18n/TextDomain.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/file/SecReader.h"

namespace tov {
namespace {

// Shared default for string options that may be absent; an empty result means "not set".
const std::u16string kEmpty;

// The texts of "Choices" up to the first element that is not a text.
std::vector<std::u16string> readChoices(const SecOptionMapPtr& element) {
    std::vector<std::u16string> choices;
    const SecOptionTuplePtr tuple = element ? castToOptionTuple(element->find("Choices")) : nullptr;
    if (!tuple) return choices;
    for (const SecOptionPtr& node : tuple->elements) {
        const auto text = castToOptionString(node);
        // Stops at the first non-text element, so ("a", "b", 3, "c") gives {"a", "b"}; a missing
        // or non-tuple "Choices" gives none.
        if (!text) break;
        choices.push_back(text->value);
    }
    return choices;
}

// Returns null for anything it cannot build; initScenarioSettingItems drops null results without a
// warning.
std::shared_ptr<SettingItem> makeScenarioSettingItem(const SecOptionMapPtr& element) {
    const std::u16string id = getOptionString(element, "Id", kEmpty);
    const std::u16string title = getOptionString(element, "Title", kEmpty);
    const std::u16string type = getOptionString(element, "Type", kEmpty);
    // An item without both an Id and a Title is dropped.
    if (id.empty() || title.empty()) return nullptr;
    // Default is the item's starting value, 0 when absent.
    const std::int32_t initial = getOptionInt(element, "Default", 0);
    // Min and Max default to 0, and the captions at both ends to empty.
    if (type == u"IntLinear") {
        return std::make_shared<SettingItemAnyInt>(
            id, title, SettingItemAnyInt::kTypeIntLinear, initial, getOptionInt(element, "Min", 0),
            getOptionInt(element, "Max", 0), getOptionString(element, "CaptionMin", kEmpty),
            getOptionString(element, "CaptionMax", kEmpty));
    }
    if (type == u"IntBool") {
        // A boolean item ignores range and captions, so they are passed as 0 and empty.
        return std::make_shared<SettingItemAnyInt>(id, title, SettingItemAnyInt::kTypeIntBool, initial, 0, 0, kEmpty,
                                                   kEmpty);
    }
    if (type == u"IntChoice") {
        std::vector<std::u16string> choices = readChoices(element);
        // A choice item with no text choices is dropped.
        if (choices.empty()) return nullptr;
        return std::make_shared<SettingItemAnyInt>(id, title, SettingItemAnyInt::kTypeIntChoice, initial,
                                                   std::move(choices));
    }
    // Unknown types, and a missing Type, give no item.
    return nullptr;
}

// The option maps of a root tuple; other elements are skipped.
std::vector<SecOptionMapPtr> optionMaps(const SecReader& reader, const std::string& key) {
    std::vector<SecOptionMapPtr> maps;
    if (const SecOptionTuplePtr tuple = reader.getOptionTuple(key)) {
        // Non-map elements are skipped silently, so later loops over AudioClasses see only maps.
        for (const SecOptionPtr& node : tuple->elements)
            if (auto map = castToOptionMap(node)) maps.push_back(std::move(map));
    }
    return maps;
}

// An integer "Id" of 0 to 39; -1 otherwise.
std::int32_t audioClassIndex(const SecOptionMapPtr& entry, const std::string& key) {
    const auto value = castToOptionInteger(entry->find(key));
    // A missing, non-integer or out-of-range value gives -1, which callers treat as "no class".
    return value && AudioManager::isClassIndex(value->value) ? value->value : -1;
}

}  // namespace

// Runs the lower layers first through initScreenAndResources and stops if they fail; each higher
// init calls the one below it in the same way, so calling the top one builds every layer in order.
bool AppSystem::initSettings() {
    if (!initScreenAndResources()) return false;
    // The user command manager must exist before its executor, which is given shared ownership of
    // it.
    const auto userCmds = hold(userCmds_, "UserCmdManager", std::make_shared<UserCmdManager>());
    const auto userCmdCommands =
        hold(userCmdCommands_, "UserCmdCmdExecutor",
             std::make_shared<UserCmdCmdExecutor>(*getNativeFunctionManager(), *reader_, userCmds));
    getDecoder()->addExecutor(userCmdCommands.get());
    addGameContextHolder(userCmdCommands.get());
    // The setting manager is made before its executor, the native setting functions and every
    // addItem call in the following steps.
    hold(userSettings_, "UserSettingManager", std::make_shared<UserSettingManager>());
    const auto settingCommands = hold(userSettingCommands_, "UserSettingCmdExecutor",
                                      std::make_shared<UserSettingCmdExecutor>(getUserSettingManager(),
                                                                               getVariableManager()));
    getDecoder()->addExecutor(settingCommands.get());
    initUserSettingFunctions(*getNativeFunctionManager(), *getUserSettingManager(), *getVariableManager());
    // Scenario items are added first, then the display items.
    initScenarioSettingItems();
    addDisplaySettingItems();
    return layerBuilt(4);
}

void AppSystem::initScenarioSettingItems() {
    // Expects a map "SettingItemAny" holding a tuple "Items"; any other shape adds nothing.
    const SecOptionMapPtr any = reader_->getOptionMap("SettingItemAny");
    const SecOptionTuplePtr items = any ? castToOptionTuple(any->find("Items")) : nullptr;
    if (!items) return;
    const auto settings = getUserSettingManager();
    for (const SecOptionPtr& node : items->elements)
        if (auto item = makeScenarioSettingItem(castToOptionMap(node))) settings->addItem(std::move(item));
}

void AppSystem::addDisplaySettingItems() {
    const auto settings = getUserSettingManager();
    const auto window = getMainWindow();
    const auto screen = getScreen();
    settings->addItem(std::make_shared<SettingItemNoChangeDisplayMode>(screen));
    settings->addItem(std::make_shared<SettingItemFitScreenInFullscreenMode>(screen));
    settings->addItem(std::make_shared<SettingItemScreenMode>(window));
    settings->addItem(std::make_shared<SettingItemWindowResizable>(window, screen));
    // The controller setting is given whatever joystick-to-key attachment the window has.
    settings->addItem(std::make_shared<SettingItemGameController>(window->findAttachment<lumo::core::WindowJoyToKey>()));
}

// Builds layer 5 on layer 4. Play speed comes before audio because the audio executor takes the
// exec speed. The message speed exists before the text areas of layer 7 that read it.
bool AppSystem::initPlayControl() {
    if (!initSettings()) return false;
    const auto settings = getUserSettingManager();
    const auto window = getMainWindow();
    settings->addItem(std::make_shared<SettingItemMouseHiding>(window->findAttachment<lumo::core::WindowMouseHider>()));
    settings->addItem(std::make_shared<SettingItemSuppressScreenSaver>(
        window->findAttachment<lumo::core::WindowScreenSaverSuppressor>()));
    initPlaySpeed();
    // A false result is reported under the given name through stepPassed and ends the chain.
    if (!stepPassed(initAudioPlayer(), u"initAudioPlayer")) return false;
    initAudio();
    const auto speed = hold(messageSpeed_, "MessageSpeed", std::make_shared<MessageSpeed>());
    settings->addItem(std::make_shared<SettingItemUserMessageSpeed>(speed));
    initVirtualFonts();
    return layerBuilt(5);
}

void AppSystem::initPlaySpeed() {
    // Read marks are saved with the persistent data, so they outlast a run; the exec speed built
    // on them is saved with each game.
    const auto reads = hold(textReads_, "CpmCheckList", std::make_shared<CpmCheckList>(*reader_));
    addSystemContextHolder(reads.get());
    const auto speed = hold(execSpeed_, "ExecSpeed", std::make_shared<ExecSpeed>(*reads));
    addGameContextHolder(speed.get());
    Decoder& decoder = *getDecoder();
    decoder.addExecutor(
        hold(execSpeedCommands_, "ExecSpeedCmdExecutor", std::make_shared<ExecSpeedCmdExecutor>(speed)).get());
    // The scenario's native functions act on the same ExecSpeed as the user commands below.
    initExecSpeedFunctions(*getNativeFunctionManager(), speed);
    addUserCmd("UserCmdFastForwardOn", std::make_shared<UserCmdFastForwardOn>(decoder, *speed));
    addUserCmd("UserCmdFastForwardOnForced", std::make_shared<UserCmdFastForwardOnForced>(decoder, *speed));
    addUserCmd("UserCmdFastForwardOnFastest", std::make_shared<UserCmdFastForwardOnFastest>(decoder, *speed));
    // Two off-commands share one class and differ in name and constructor arguments; each is
    // registered under its own key.
    addUserCmd("UserCmdFastForwardOff",
               std::make_shared<UserCmdFastForwardOff>(*speed, u"FastForwardOff", 0, false));
    addUserCmd("UserCmdFastForwardOffExclusive",
               std::make_shared<UserCmdFastForwardOff>(*speed, u"FastForwardOffExclusive", 1, true));
    addUserCmd("UserCmdFastForwardToggle", std::make_shared<UserCmdFastForwardToggle>(decoder, *speed));
    const auto settings = getUserSettingManager();
    // The three fast-forward settings point at the same ExecSpeed as the commands.
    settings->addItem(std::make_shared<SettingItemFastForwardAlways>(speed.get()));
    settings->addItem(std::make_shared<SettingItemFastForwardAuto>(speed.get()));
    settings->addItem(std::make_shared<SettingItemFastForwardSpeed>(speed.get()));
}

std::u16string AppSystem::getAudioFolder() const {
    // With no AudioPath the scenario's folder is used; a path that does not resolve is logged and
    // also falls back to it.
    const std::u16string& path = reader_->getOptionString("AudioPath", kEmpty);
    if (path.empty()) return reader_->folder();
    if (std::optional<std::u16string> folder = reader_->resolvePath(path)) return *folder;
    lumo::log::write(lumo::log::kLevelWarning, lumo::i18n::translate("The sound folder %s cannot be found."), path);
    return reader_->folder();
}

bool AppSystem::initAudioPlayer() {
    // Held as the AudioPlayer base type; later code recovers the concrete player with a
    // dynamic_cast.
    hold(audioPlayer_, "AudioPlayerSdl", std::shared_ptr<AudioPlayer>(std::make_shared<AudioPlayerSdl>(getAudioFolder())));
    // Cannot fail as written; the bool keeps the stepPassed interface of the other steps.
    return true;
}

// Reads AudioClasses in two passes. The first links each class to its parent. The second makes
// each class's setting items once the executor exists.
void AppSystem::initAudio() {
    const auto manager = hold(audioManager_, "AudioManager", std::make_shared<AudioManager>(*reader_));
    manager->setPlayer(getAudioPlayer());
    addGameContextHolder(manager.get());
    const std::vector<SecOptionMapPtr> classes = optionMaps(*reader_, "AudioClasses");
    for (const SecOptionMapPtr& entry : classes) {
        const std::int32_t id = audioClassIndex(entry, "Id");
        const std::int32_t parent = audioClassIndex(entry, "Parent");
        // Both ids must be valid and different, so {Id: 3, Parent: 3} or a Parent that is not an
        // integer is ignored.
        if (id >= 0 && parent >= 0 && id != parent) manager->setClassParent(id, parent);
    }
    const auto commands =
        hold(audioCommands_, "AudioCmdExecutor", std::make_shared<AudioCmdExecutor>(manager, getExecSpeed()));
    getDecoder()->addExecutor(commands.get());
    const auto settings = getUserSettingManager();
    // An entry with a valid Id still gets setting items when its Parent was refused.
    for (const SecOptionMapPtr& entry : classes) {
        const std::int32_t id = audioClassIndex(entry, "Id");
        if (id < 0) continue;
        for (auto& item : makeAudioClassSettingItems(manager, id, getOptionString(entry, "Name", kEmpty)))
            settings->addItem(std::move(item));
    }
    initAudioFunctions(*getNativeFunctionManager(), manager);
}

void AppSystem::initVirtualFonts() {
    // The table is held even when the scenario has no mappings, so the text layers and menus get
    // an empty table rather than none.
    const auto table = hold(fontNames_, "VirtualFontNameTable", std::make_shared<VirtualFontNameTable>());
    const SecOptionTuplePtr mappings = reader_->getOptionTuple("VirtualFontMappings");
    if (!mappings) return;
    const auto settings = getUserSettingManager();
    for (const SecOptionPtr& node : mappings->elements) {
        const auto text = castToOptionString(node);
        // Non-text elements and texts that parseVirtualFontMapping rejects are skipped without a
        // warning.
        if (!text) continue;
        const std::optional<VirtualFontNameTable::Entry> entry = parseVirtualFontMapping(text->value);
        if (!entry) continue;
        // Each accepted mapping adds one table entry and one setting item for choosing its font.
        table->addEntry(entry->id, entry->title, entry->flags, entry->defaultFace);
        settings->addItem(std::make_shared<SettingItemVirtualFontName>(table, entry->id));
    }
}

}  // namespace tov
