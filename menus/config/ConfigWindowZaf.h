#pragma once
// The settings window: a caption, the tab strip over the pages the
// scenario's "ConfigWindow"/"Tabs" describes, and OK and Cancel. Every page
// writes its settings the moment the player changes them; OK keeps them,
// Cancel puts back what every tab showed when the window was built, and a
// tab's Reset Tab sets that tab to its defaults once the player confirms.
// Escape and a right press close the window with the changes kept.
//
// While open the window holds the mouse capture and takes every key its
// widgets leave, so it is modal; while the reset question is up it takes no
// input at all. Page ids count every "Tabs" entry ("tab%d-panel"), tab
// buttons only the tabs made.

#include <cstdint>
#include <memory>
#include <vector>

#include "menus/config/ConfigPageTypes.h"
#include "platform/core/ActionListener.h"
#include "platform/core/MessageListener.h"
#include "screen/compo/KeyListener.h"
#include "screen/compo/RoutedMouseEventListener.h"
#include "toolkit/dialogs/MessageBoxBase.h"
#include "toolkit/widgets/Frame.h"

namespace lumo::zaf {
class Panel;
class PushButton;
}

namespace tov {

class AudioManager;
class ConfigPanel;
class MessageBoxFactory;
class SecReader;
class TabHeader;
class UserSettingManager;
class VirtualFontNameTable;

class ConfigWindowZaf : public lumo::zaf::Frame,
                        public lumo::core::ActionListener,
                        public lumo::imagecompo::KeyListener,
                        public lumo::imagecompo::RoutedMouseEventListener {
public:
    // The action commands of the window's buttons; Reset Tab carries the tab.
    static constexpr std::int32_t kCommandOk = 1;
    static constexpr std::int32_t kCommandCancel = 2;
    static constexpr std::int32_t kCommandResetTab = 3;

    // The services may be null; a page that needs a missing one goes without.
    ConfigWindowZaf(lumo::imagecompo::InputableComponent* parent, std::shared_ptr<AudioManager> audioManager,
                    std::shared_ptr<SecReader> secReader, std::shared_ptr<UserSettingManager> userSettingManager,
                    std::shared_ptr<VirtualFontNameTable> virtualFontNameTable,
                    std::shared_ptr<MessageBoxFactory> messageBoxFactory,
                    const std::vector<ConfigPageType>& pageTypes = defaultConfigPageTypes());
    ~ConfigWindowZaf() override;

    void open(bool takeFocus) override;
    void close() override;

    TabHeader& getTabHeader() const { return *tabHeader_; }
    const std::vector<ConfigPanel*>& getPanels() const { return panels_; }
    lumo::zaf::PushButton& getOkButton() const { return *okButton_; }
    lumo::zaf::PushButton& getCancelButton() const { return *cancelButton_; }
    bool isResetPending() const { return resetPending_; }
    // The last reset question, or null.
    MessageBoxBase* getConfirmBox() const { return confirmBox_.get(); }

    void actionPerformed(const lumo::core::ActionEvent& event) override;
    bool keyEvent(const lumo::imagecompo::KeyEvent&) override { return true; }
    void keyPressed(const lumo::imagecompo::KeyEvent& event) override;
    void mouseRightButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) override;

private:
    // Hears the answer to the reset question; it goes with the window.
    class ResetAnswer : public lumo::core::MemFunEventListener {
    public:
        explicit ResetAnswer(ConfigWindowZaf& window) : window_(window) {}
        void onResetConfirmed(const MessageBoxEvent& event) { window_.onResetConfirmed(event); }

    private:
        ConfigWindowZaf& window_;
    };

    void build(const std::vector<ConfigPageType>& pageTypes);
    void buildTabs(const std::vector<ConfigPageType>& pageTypes);
    void addPanel(lumo::zaf::UIComponent* page, ConfigPanel* panel);
    void revertAll();
    void askReset(std::int32_t tab);
    void onResetConfirmed(const MessageBoxEvent& event);
    bool isOpen() const { return isClosable(); }

    std::shared_ptr<AudioManager> audioManager_;
    std::shared_ptr<SecReader> secReader_;
    std::shared_ptr<UserSettingManager> userSettingManager_;
    std::shared_ptr<VirtualFontNameTable> virtualFontNameTable_;
    std::shared_ptr<MessageBoxFactory> messageBoxFactory_;
    std::vector<ConfigPanel*> panels_;
    bool resetPending_ = false;
    std::int32_t resetTab_ = 0;
    std::unique_ptr<MessageBoxBase> confirmBox_;
    ResetAnswer resetAnswer_{*this};
    TabHeader* tabHeader_ = nullptr;
    lumo::zaf::PushButton* okButton_ = nullptr;
    lumo::zaf::PushButton* cancelButton_ = nullptr;
};

}  // namespace tov
