/*
 * Builds a General tab by walking its entry's Items once and adding each element to the current
 * category panel. Plain ids become setting widgets through makeSettingItemUI, with this panel as
 * their value-changed callback. Names starting with "@" insert a message preview or the
 * sound-class rows. Every widget and sound panel is kept in panels_, so revert, resetToDefault and
 * reload fan out to them. previews_ lets onSettingItemValueChanged restart the previews when the
 * message speed or click wait changes.
 */
#include "menus/config/GeneralConfigPanel.h"

#include <utility>

#include "engine/settings/SettingItem.h"
#include "engine/settings/UserSettingManager.h"
#include "menus/config/AudioConfigPanel.h"
#include "menus/preview/MessagePreviewControlButton.h"
#include "menus/preview/MessagePreviewPanel.h"
#include "menus/settingui/SettingItemUIFactory.h"
#include "platform/i18n/TextDomain.h"
#include "scenario/file/SecReader.h"
#include "toolkit/widgets/ScrollablePanel.h"
#include "toolkit/widgets/ShownChild.h"

namespace tov {
namespace {

using lumo::zaf::makeShown;

}  // namespace

GeneralConfigPanel::GeneralConfigPanel(lumo::imagecompo::Component* parent, std::string id, std::string styleClass)
    : Panel(parent, std::move(id), std::move(styleClass)) {}

void GeneralConfigPanel::build(const std::shared_ptr<SecReader>& reader,
                               const std::shared_ptr<UserSettingManager>& settings, const SecOptionMapPtr& entry,
                               const std::shared_ptr<AudioManager>& audioManager,
                               const std::shared_ptr<VirtualFontNameTable>& fontTable) {
    if (!entry) return;
    // The first category exists before any item is read, so leading items have a home. An entry
    // with no Items tuple still leaves this one empty category.
    lumo::zaf::Panel* current = newCategoryPanel();
    const SecOptionTuplePtr items = castToOptionTuple(entry->find("Items"));
    if (!items) return;
    for (const SecOptionPtr& element : items->elements) {
        const auto text = castToOptionString(element);
        // Elements that are not strings are skipped.
        if (!text) continue;
        const std::u16string& value = text->value;
        // Each "-" opens a new category. For items ["A", "-", "B"] on page "tab0-panel", A goes in
        // "tab0-panel-cat0" and B in "tab0-panel-cat1".
        if (value == u"-") {
            current = newCategoryPanel();
        } else if (!value.empty() && value[0] == u'@') {
            // The name is the text after "@". A name other than the two below adds nothing.
            const std::u16string_view name = std::u16string_view(value).substr(1);
            if (name == u"MessagePreview") {
                addMessagePreview(current, reader.get(), settings, fontTable);
            } else if (name == u"AudioClasses") {
                addAudioClasses(current, reader.get(), audioManager);
            }
        } else {
            // Without a settings manager no id resolves, so the list then ends at its first plain
            // id.
            const std::shared_ptr<SettingItem> item = settings ? settings->findItem(value) : nullptr;
            // The list ends at the first id of no setting.
            if (!item) return;
            // When makeSettingItemUI returns null, the id adds no widget and nothing to panels_.
            if (SettingItemUI* widget = makeSettingItemUI(current, *item, this)) panels_.push_back(widget);
        }
    }
}

lumo::zaf::Panel* GeneralConfigPanel::newCategoryPanel() {
    // Ids join the panel's id, "-cat" and a running count, so categories stay unique within the
    // tab.
    auto* category =
        makeShown<lumo::zaf::Panel>(this, getId() + "-cat" + std::to_string(categoryCount_), "tov-config-category-panel");
    ++categoryCount_;
    return category;
}

void GeneralConfigPanel::addAudioClasses(lumo::zaf::Panel* category, const SecReader* reader,
                                         const std::shared_ptr<AudioManager>& audioManager) {
    auto* scrollable = makeShown<lumo::zaf::ScrollablePanel>(category, "", "tov-config-audio-panel");
    auto* audio = makeShown<AudioConfigPanel>(&scrollable->getWindow(), "", "tov-config-audio-panel-content");
    scrollable->setContent(audio);
    audio->build(audioManager, reader);
    // The sound panel joins panels_ so the tab's Cancel, Reset Tab and reload reach it.
    panels_.push_back(audio);
}

void GeneralConfigPanel::addMessagePreview(lumo::zaf::Panel* category, const SecReader* reader,
                                           const std::shared_ptr<UserSettingManager>& settings,
                                           const std::shared_ptr<VirtualFontNameTable>& fontTable) {
    auto* preview = makeShown<MessagePreviewPanel>(category, "", "tov-config-message-preview");
    preview->setUserSettingManager(settings);
    // Without a reader, window stays null, and each option read below passes its own default.
    const SecOptionMapPtr window = reader ? reader->getOptionMap("ConfigWindow") : nullptr;
    preview->setPeriod(getOptionInt(window, "MessagePreviewPeriod", 0));
    preview->setVirtualFont(fontTable, getOptionString(window, "MessagePreviewVirtualFont", u""));
    const std::u16string message = getOptionString(window, "MessagePreviewMessage", u"");
    if (!message.empty()) preview->setMessage(message);
    const std::int32_t mode = getOptionInt(window, "MessagePreviewManualMode", kPreviewLoops);
    // Any mode other than 0 adds a Test button instead of looping. Mode 1 gives it kCommandOnce,
    // and every other nonzero mode gives it kCommandTwice.
    if (mode != kPreviewLoops) {
        auto* button = makeShown<MessagePreviewControlButton>(preview, "", "tov-config-message-preview-start");
        button->getModel().setActionCommand(mode == kPreviewOnePass ? MessagePreviewControlButton::kCommandOnce
                                                                    : MessagePreviewControlButton::kCommandTwice,
                                            0, 0);
        button->setOwner(this);
        button->setText(lumo::i18n::translate("Test"));
    } else if (!preview->isRunning()) {
        preview->start(500);
    }
    preview->setBackgroundOpacityItem(getOptionString(window, "MessagePreviewBGOpacitySettingItemAnyName", u""),
                                      getOptionInt(window, "MessagePreviewBGOpacityDivisor", 1));
    // The preview is tracked only in previews_ and is not one of the ConfigPanels in panels_.
    previews_.push_back(preview);
}

void GeneralConfigPanel::revert() {
    for (ConfigPanel* panel : panels_) panel->revert();
}

void GeneralConfigPanel::resetToDefault() {
    for (ConfigPanel* panel : panels_) panel->resetToDefault();
}

void GeneralConfigPanel::reload() {
    for (ConfigPanel* panel : panels_) panel->reload();
}

void GeneralConfigPanel::onSettingItemValueChanged(const char16_t* id) {
    if (!id) return;
    const std::u16string_view changed(id);
    // Every other setting id returns here without touching the previews.
    if (changed != u"UserMessageSpeed" && changed != u"AutoClickWait") return;
    for (MessagePreviewPanel* preview : previews_) {
        // A running preview is stopped, then started again after kPreviewRestartDelayMs. The
        // second check skips the start if the preview is still running.
        if (preview->isRunning()) preview->stop();
        if (!preview->isRunning()) preview->start(kPreviewRestartDelayMs);
    }
}

}  // namespace tov
