#pragma once
// A "General" tab: the setting widgets its entry's "Items" lists, in
// category panels ("-" starts the next one), with "@MessagePreview" and
// "@AudioClasses" placing a message preview or the sound-class rows among
// them. An id that names no setting ends the list there. Cancel, Reset Tab
// and reload reach every widget and sound panel of the tab; a change of the
// message speed or the automatic-click wait restarts the tab's previews
// 100 ms later.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "menus/config/ConfigPanel.h"
#include "menus/settingui/SettingItemUI.h"
#include "scenario/file/SecOption.h"
#include "toolkit/widgets/Panel.h"

namespace tov {

class AudioManager;
class MessagePreviewPanel;
class SecReader;
class UserSettingManager;
class VirtualFontNameTable;

class GeneralConfigPanel : public lumo::zaf::Panel,
                           public ConfigPanel,
                           public SettingItemUI::SettingItemValueChangedCallback {
public:
    // How long after a speed change the previews start again.
    static constexpr std::uint32_t kPreviewRestartDelayMs = 100;
    // "MessagePreviewManualMode" values.
    static constexpr std::int32_t kPreviewLoops = 0;
    static constexpr std::int32_t kPreviewOnePass = 1;

    GeneralConfigPanel(lumo::imagecompo::Component* parent, std::string id, std::string styleClass);

    // Once, right after construction. Any service may be null; without the
    // entry nothing is built.
    void build(const std::shared_ptr<SecReader>& reader, const std::shared_ptr<UserSettingManager>& settings,
               const SecOptionMapPtr& entry, const std::shared_ptr<AudioManager>& audioManager,
               const std::shared_ptr<VirtualFontNameTable>& fontTable);

    void revert() override;
    void resetToDefault() override;
    void reload() override;
    void onSettingItemValueChanged(const char16_t* id) override;

    const std::vector<ConfigPanel*>& getPanels() const { return panels_; }
    const std::vector<MessagePreviewPanel*>& getPreviews() const { return previews_; }
    std::int32_t getCategoryCount() const { return categoryCount_; }

private:
    lumo::zaf::Panel* newCategoryPanel();
    void addMessagePreview(lumo::zaf::Panel* category, const SecReader* reader,
                           const std::shared_ptr<UserSettingManager>& settings,
                           const std::shared_ptr<VirtualFontNameTable>& fontTable);
    void addAudioClasses(lumo::zaf::Panel* category, const SecReader* reader,
                         const std::shared_ptr<AudioManager>& audioManager);

    std::int32_t categoryCount_ = 0;
    std::vector<ConfigPanel*> panels_;
    std::vector<MessagePreviewPanel*> previews_;
};

}  // namespace tov
