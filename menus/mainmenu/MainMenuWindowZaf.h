#pragma once
// The main menu: one button per item, captioned by the scenario and styled by
// the sheet ("tov-mainmenu"). Cancel closes it; a single command hides the
// menu, runs, and the menu closes when it finishes; a toggle item runs its
// "On" or "Off" command as it is selected or cleared and then closes; an
// open item hands its address or file to the desktop and closes; a submenu
// item opens its panel beside the button, also after the pointer has rested
// 250 ms on it, and resting on another button closes the submenus it is not
// part of. Escape and presses outside every button close the idle menu.
//
// While open the window holds the mouse capture and takes every key its
// buttons leave. It closes once and tells its frame listeners; its owner
// deletes it from that queued event.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/usercmd/UserCmd.h"
#include "menus/mainmenu/MainMenuItems.h"
#include "platform/core/ActionListener.h"
#include "platform/core/TimerTask.h"
#include "screen/compo/ComponentRef.h"
#include "screen/compo/KeyListener.h"
#include "screen/compo/RoutedMouseEventListener.h"
#include "toolkit/widgets/AbstractButton.h"
#include "toolkit/widgets/Frame.h"

namespace lumo::core {
class ExternalOpener;
}

namespace lumo::zaf {
class Panel;
}

namespace tov {

class SecReader;
class UserCmdManager;

class MainMenuWindowZaf : public lumo::zaf::Frame,
                          public lumo::core::ActionListener,
                          public UserCmdSender,
                          public lumo::imagecompo::KeyListener,
                          public lumo::imagecompo::RoutedMouseEventListener,
                          public lumo::core::ChangeListener,
                          public lumo::core::TimerTask {
public:
    static constexpr std::uint32_t kHoverDelayMs = 250;

    enum State : std::int32_t { kIdle = 0, kCommandRunning = 1, kClosed = 2 };

    // The action of one item button.
    class ButtonResponse {
    public:
        explicit ButtonResponse(MainMenuWindowZaf& window) : window_(window) {}
        virtual ~ButtonResponse() = default;
        // The button reported an action.
        virtual void onAction() {}
        virtual void onSelectedChanged(bool /*selected*/) {}
        // The pointer rested on the button: submenus it is not in close.
        virtual void onHover(lumo::zaf::AbstractButton& button) { window_.closeSubMenusOutside(button); }

    protected:
        MainMenuWindowZaf& window_;
    };

    using ButtonRef = lumo::imagecompo::ComponentRef<lumo::zaf::AbstractButton>;
    using ButtonPair = std::pair<ButtonRef, std::shared_ptr<ButtonResponse>>;

    // opener may be null: open items then only close the menu. The manager,
    // the reader and the opener must outlive the window.
    MainMenuWindowZaf(lumo::imagecompo::Component* parent, const mainmenu::Items& items,
                      UserCmdManager& userCmdManager, std::shared_ptr<const SecReader> secReader,
                      lumo::core::ExternalOpener* opener);
    ~MainMenuWindowZaf() override;

    void open(bool takeFocus) override;
    void close() override;
    // Places the menu's corner at (x, y) of the parent, moved by the style's
    // offsets and kept inside the parent.
    virtual void popupAt(std::int32_t x, std::int32_t y);

    std::int32_t getState() const { return state_; }
    const std::vector<ButtonPair>& getButtons() const { return buttons_; }
    // The submenus shown now, outermost first.
    const std::vector<lumo::zaf::Panel*>& getOpenSubMenus() const { return openSubMenus_; }

    void actionPerformed(const lumo::core::ActionEvent& event) override;
    void stateChanged(const lumo::core::ChangeEvent& event) override;
    void onUserCmdFinished(UserCmd* command, std::int32_t result) override;
    bool keyEvent(const lumo::imagecompo::KeyEvent&) override { return true; }
    void keyPressed(const lumo::imagecompo::KeyEvent& event) override;
    void mouseLeftButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) override;
    void mouseRightButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) override;
    // The hover delay ran out.
    void run() override;

private:
    class ResponseCancel;
    class ResponseSingleCommand;
    class ResponseToggleCommand;
    class ResponseOpenExternal;
    class ResponseSubMenu;

    void addItems(lumo::imagecompo::Component* container, const mainmenu::Items& items);
    ButtonRef addButton(lumo::imagecompo::Component* container, const mainmenu::Item& item, bool toggle,
                        const char* suffix);
    void finishButton(ButtonRef button, std::shared_ptr<ButtonResponse> response);
    void addItemCancel(lumo::imagecompo::Component* container, const mainmenu::ItemCancel& item);
    void addItemSingleCommand(lumo::imagecompo::Component* container, const mainmenu::ItemSingleCommand& item);
    void addItemToggleCommand(lumo::imagecompo::Component* container, const mainmenu::ItemToggleCommand& item);
    void addItemOpenExternal(lumo::imagecompo::Component* container, const mainmenu::ItemOpenExternal& item);
    void addItemSubMenu(lumo::imagecompo::Component* container, const mainmenu::ItemSubMenu& item);
    static void updateToggleButton(lumo::zaf::AbstractButton& button, const UserCmd* on, const UserCmd* off);
    void sendUserCmd(bool hide, const std::shared_ptr<UserCmd>& command);
    void openExternal(const std::u16string& path);
    void openSubMenu(lumo::zaf::Panel& panel, lumo::imagecompo::Component* container,
                     lumo::zaf::AbstractButton& button);
    void closeSubMenusOutside(const lumo::zaf::AbstractButton& button);
    void hideSubMenusAfter(std::size_t count);
    void placeSubMenu(lumo::zaf::Panel& panel, lumo::zaf::AbstractButton& button);
    std::size_t findButton(const void* source) const;
    void closeIfIdle(lumo::imagecompo::RoutedMouseEventArgs& args);
    bool isOpen() const { return isClosable(); }

    UserCmdManager& userCmdManager_;
    std::shared_ptr<const SecReader> secReader_;
    lumo::core::ExternalOpener* opener_;
    std::vector<ButtonPair> buttons_;
    std::int32_t state_ = kIdle;
    std::vector<lumo::zaf::Panel*> openSubMenus_;
    ButtonRef hoverButton_;
    // The commands this window started, told at its end that it is gone.
    std::vector<std::shared_ptr<UserCmd>> started_;
};

}  // namespace tov
