/*
 * Builds the menu window from the item list and routes each button's events to a response object
 * chosen by the item's kind. Construction walks the items recursively: every item becomes a button
 * in its container, stored in buttons_ together with its response, and a submenu item also gets a
 * hidden panel, owned by the window, that receives its own items. Action and change events are
 * matched back to their pair by source pointer. state_ (idle, command running, closed) decides
 * which events still act, openSubMenus_ is the stack of visible panels, and started_ lets the
 * destructor detach from the commands it ran.
 */
#include "menus/mainmenu/MainMenuWindowZaf.h"

#include <algorithm>

#include "engine/usercmd/UserCmdManager.h"
#include "menus/mainmenu/ExternalTarget.h"
#include "menus/mainmenu/MenuPlacement.h"
#include "screen/compo/RoutedMouseEvent.h"
#include "toolkit/keys/KeyBindings.h"
#include "toolkit/widgets/Buttons.h"
#include "toolkit/widgets/Panel.h"

namespace tov {
namespace {

// A null command counts as unavailable, which lets a single-command item pass null for its missing
// "off" side.
bool isAvailable(const UserCmd* command) { return command && command->isEnabled() && !command->isRunning(); }

}  // namespace

// ---- The responses of the five kinds of item ----

class MainMenuWindowZaf::ResponseCancel final : public ButtonResponse {
public:
    using ButtonResponse::ButtonResponse;
    void onAction() override { window_.close(); }
};

class MainMenuWindowZaf::ResponseSingleCommand final : public ButtonResponse {
public:
    ResponseSingleCommand(MainMenuWindowZaf& window, std::shared_ptr<UserCmd> command)
        : ButtonResponse(window), command_(std::move(command)) {}
    // Hidden while it runs; onUserCmdFinished then finds the window invisible and closes it.
    void onAction() override { window_.sendUserCmd(true, command_); }

private:
    std::shared_ptr<UserCmd> command_;
};

class MainMenuWindowZaf::ResponseToggleCommand final : public ButtonResponse {
public:
    ResponseToggleCommand(MainMenuWindowZaf& window, std::shared_ptr<UserCmd> on, std::shared_ptr<UserCmd> off)
        : ButtonResponse(window), on_(std::move(on)), off_(std::move(off)) {}
    // The selection changed first (its event is queued before the action).
    void onAction() override { window_.close(); }
    // Runs without hiding the menu: selected starts the "On" command, cleared the "Off" one; the
    // action that follows closes the window.
    void onSelectedChanged(bool selected) override { window_.sendUserCmd(false, selected ? on_ : off_); }

private:
    std::shared_ptr<UserCmd> on_;
    std::shared_ptr<UserCmd> off_;
};

class MainMenuWindowZaf::ResponseOpenExternal final : public ButtonResponse {
public:
    ResponseOpenExternal(MainMenuWindowZaf& window, std::u16string path)
        : ButtonResponse(window), path_(std::move(path)) {}
    // openExternal does nothing without an opener or a reader, so the item then only closes the
    // menu.
    void onAction() override {
        window_.openExternal(path_);
        window_.close();
    }

private:
    std::u16string path_;
};

class MainMenuWindowZaf::ResponseSubMenu final : public ButtonResponse {
public:
    ResponseSubMenu(MainMenuWindowZaf& window, lumo::imagecompo::ComponentRef<lumo::zaf::Panel> panel,
                    ButtonRef button, lumo::imagecompo::Component* container)
        : ButtonResponse(window), panel_(std::move(panel)), button_(std::move(button)), container_(container) {}
    // The container is the panel or window holding this button; openSubMenu uses it to hide the
    // submenus opened deeper than that level.
    void onAction() override { window_.openSubMenu(*panel_, container_, *button_); }
    // Resting on a submenu button opens its panel instead of the base behaviour; opening already
    // hides the submenus below this button's level.
    void onHover(lumo::zaf::AbstractButton&) override { onAction(); }

private:
    lumo::imagecompo::ComponentRef<lumo::zaf::Panel> panel_;
    ButtonRef button_;
    lumo::imagecompo::Component* container_;
};

// ---- Building ----

MainMenuWindowZaf::MainMenuWindowZaf(lumo::imagecompo::Component* parent, const mainmenu::Items& items,
                                     UserCmdManager& userCmdManager, std::shared_ptr<const SecReader> secReader,
                                     lumo::core::ExternalOpener* opener)
    : Frame(parent, "", "tov-mainmenu"),
      userCmdManager_(userCmdManager),
      secReader_(std::move(secReader)),
      opener_(opener) {
    // Keys go to the window, and left and right presses are routed to it; closeIfIdle handles
    // those that no button marked handled.
    addKeyListener(this);
    addRoutedMouseListener(lumo::imagecompo::kMouseLeftButtonDownList, this);
    addRoutedMouseListener(lumo::imagecompo::kMouseRightButtonDownList, this);
    // Submenus open beside their buttons, outside the window's own rectangle.
    disableClipping();
    // Top-level buttons go into the window itself.
    addItems(this, items);
}

MainMenuWindowZaf::~MainMenuWindowZaf() {
    // A command still running must not report its end to a window that is gone.
    for (const std::shared_ptr<UserCmd>& command : started_) command->dropSender(this);
}

// Dispatch on the item's dynamic type; an item of none of the five kinds adds nothing.
void MainMenuWindowZaf::addItems(lumo::imagecompo::Component* container, const mainmenu::Items& items) {
    for (const mainmenu::ItemPtr& item : items) {
        if (const auto* cancel = dynamic_cast<const mainmenu::ItemCancel*>(item.get())) {
            addItemCancel(container, *cancel);
        } else if (const auto* single = dynamic_cast<const mainmenu::ItemSingleCommand*>(item.get())) {
            addItemSingleCommand(container, *single);
        } else if (const auto* toggle = dynamic_cast<const mainmenu::ItemToggleCommand*>(item.get())) {
            addItemToggleCommand(container, *toggle);
        } else if (const auto* external = dynamic_cast<const mainmenu::ItemOpenExternal*>(item.get())) {
            addItemOpenExternal(container, *external);
        } else if (const auto* subMenu = dynamic_cast<const mainmenu::ItemSubMenu*>(item.get())) {
            addItemSubMenu(container, *subMenu);
        }
    }
}

MainMenuWindowZaf::ButtonRef MainMenuWindowZaf::addButton(lumo::imagecompo::Component* container,
                                                          const mainmenu::Item& item, bool toggle,
                                                          const char* suffix) {
    // Example: suffix "submenu" gives "tov-mainmenu-item-button-submenu"; an empty suffix keeps
    // the base class.
    std::string styleClass = "tov-mainmenu-item-button";
    if (*suffix) styleClass += std::string("-") + suffix;
    lumo::zaf::AbstractButton* button = nullptr;
    if (toggle) {
        // The component id is "button" followed by the item's id, e.g. id "Save" gives
        // "buttonSave".
        button = new lumo::zaf::ToggleButton(container, "button" + item.id, styleClass);
    } else {
        button = new lumo::zaf::PushButton(container, "button" + item.id, styleClass);
    }
    ButtonRef ref(button);
    button->release();  // the container holds it, and the pair
    button->setText(item.name);
    button->invalidate();
    button->setVisible(true);
    return ref;
}

// The window listens to every button's model; the pair appended here is what findButton searches
// when an event arrives.
void MainMenuWindowZaf::finishButton(ButtonRef button, std::shared_ptr<ButtonResponse> response) {
    lumo::zaf::ButtonModel& model = button->getModel();
    model.setActionCommand(0, 0, 0);
    model.addActionListener(this);
    model.addChangeListener(this);
    buttons_.emplace_back(std::move(button), std::move(response));
}

void MainMenuWindowZaf::addItemCancel(lumo::imagecompo::Component* container, const mainmenu::ItemCancel& item) {
    finishButton(addButton(container, item, false, ""), std::make_shared<ResponseCancel>(*this));
}

void MainMenuWindowZaf::addItemSingleCommand(lumo::imagecompo::Component* container,
                                             const mainmenu::ItemSingleCommand& item) {
    std::shared_ptr<UserCmd> command = userCmdManager_.findUserCmd(item.command);
    // A command name the manager does not know gets no button at all.
    if (!command) return;
    ButtonRef button = addButton(container, item, false, "");
    // Before the window listens: the state at opening is no change of the player's.
    updateToggleButton(*button, command.get(), nullptr);
    finishButton(std::move(button), std::make_shared<ResponseSingleCommand>(*this, std::move(command)));
}

void MainMenuWindowZaf::addItemToggleCommand(lumo::imagecompo::Component* container,
                                             const mainmenu::ItemToggleCommand& item) {
    std::shared_ptr<UserCmd> on = userCmdManager_.findUserCmd(item.onCommand);
    std::shared_ptr<UserCmd> off = userCmdManager_.findUserCmd(item.offCommand);
    // Both commands must exist, otherwise the item is left out.
    if (!on || !off) return;
    ButtonRef button = addButton(container, item, true, "");
    // Example: "On" available and "Off" running gives enabled and cleared; "On" running and "Off"
    // available gives selected; neither available disables the button.
    updateToggleButton(*button, on.get(), off.get());
    finishButton(std::move(button), std::make_shared<ResponseToggleCommand>(*this, std::move(on), std::move(off)));
}

void MainMenuWindowZaf::addItemOpenExternal(lumo::imagecompo::Component* container,
                                            const mainmenu::ItemOpenExternal& item) {
    finishButton(addButton(container, item, false, ""), std::make_shared<ResponseOpenExternal>(*this, item.path));
}

void MainMenuWindowZaf::addItemSubMenu(lumo::imagecompo::Component* container, const mainmenu::ItemSubMenu& item) {
    ButtonRef button = addButton(container, item, false, "submenu");
    // The panel is a child of the window, not of the container, so every submenu at any depth is
    // placed in the window's coordinates.
    auto* panel = new lumo::zaf::Panel(this, "", "tov-mainmenu-submenu");
    lumo::imagecompo::ComponentRef<lumo::zaf::Panel> panelRef(panel);
    panel->release();  // the window holds it, and the response
    // Nested submenu panels are created by this recursion, also as children of the window.
    addItems(panel, item.items);
    // Stays hidden until openSubMenu shows it.
    panel->setVisible(false);
    auto response = std::make_shared<ResponseSubMenu>(*this, std::move(panelRef), button, container);
    finishButton(std::move(button), std::move(response));
}

void MainMenuWindowZaf::updateToggleButton(lumo::zaf::AbstractButton& button, const UserCmd* on,
                                           const UserCmd* off) {
    const bool onAvailable = isAvailable(on);
    const bool offAvailable = isAvailable(off);
    lumo::zaf::ButtonModel& model = button.getModel();
    model.setEnabled(onAvailable || offAvailable);
    model.setSelected(!onAvailable && offAvailable);
}

// ---- Opening and closing ----

void MainMenuWindowZaf::open(bool takeFocus) {
    // pack sizes the window before it opens, so popupAt can use that size.
    pack();
    Frame::open(takeFocus);
    // The capture is given up in sendUserCmd when a command hides the menu.
    captureMouse(this, false);
}

void MainMenuWindowZaf::close() {
    Frame::close();
    // A pending hover delay must not reach run after closing; kClosed makes later command ends
    // ignored.
    lumo::core::TimerTask::cancel(this);
    state_ = kClosed;
}

void MainMenuWindowZaf::popupAt(std::int32_t x, std::int32_t y) {
    const lumo::imagecompo::Component* parent = getParent();
    // Without a parent the window keeps its current position.
    if (!parent) return;
    const lumo::Rect& area = parent->getBounds();
    // The style's offsets and size, measured against the parent's size; popupPosition adds the
    // offsets to the pointer.
    const lumo::Rect self = getAbsoluteBounds(lumo::zaf::Size{area.width, area.height});
    const lumo::imagecompo::Point at = mainmenu::popupPosition(x, y, self, area, isAbsolute());
    setPosition(at.x, at.y);
}

// ---- Commands ----

void MainMenuWindowZaf::sendUserCmd(bool hide, const std::shared_ptr<UserCmd>& command) {
    // One command at a time: a press while another runs, or after closing, is dropped.
    if (state_ != kIdle || !command) return;
    state_ = kCommandRunning;
    if (hide) {
        setVisible(false);
        releaseMouseCapture(this);
    }
    // Each command is recorded once, however often its item is used.
    if (std::find(started_.begin(), started_.end(), command) == started_.end()) started_.push_back(command);
    // A command that started ends through onUserCmdFinished; on failure a hidden menu closes and a
    // visible one becomes idle again.
    if (command->start({}, this)) return;
    if (hide) {
        close();
    } else {
        state_ = kIdle;
    }
}

void MainMenuWindowZaf::onUserCmdFinished(UserCmd*, std::int32_t) {
    // A command ending after the window closed changes nothing.
    if (state_ == kClosed) return;
    // A toggle item's menu stayed visible and becomes idle again; a single command's hidden menu
    // closes now.
    if (isVisible()) {
        state_ = kIdle;
    } else {
        close();
    }
}

void MainMenuWindowZaf::openExternal(const std::u16string& path) {
    if (opener_ && secReader_) mainmenu::openExternalTarget(*opener_, path, *secReader_);
}

// ---- Submenus ----

void MainMenuWindowZaf::hideSubMenusAfter(std::size_t count) {
    // Hides from the innermost panel outward until count remain; count 0 hides every submenu.
    while (openSubMenus_.size() > count) {
        openSubMenus_.back()->setVisible(false);
        openSubMenus_.pop_back();
    }
}

// Walks from the innermost panel outward and keeps everything from the first panel holding the
// button. Example: open [A, B] with the button in A gives keep 1 and hides B; a top-level button
// gives keep 0 and hides both.
void MainMenuWindowZaf::closeSubMenusOutside(const lumo::zaf::AbstractButton& button) {
    std::size_t keep = openSubMenus_.size();
    while (keep > 0) {
        const lumo::zaf::Panel* panel = openSubMenus_[keep - 1];
        if (panel == static_cast<const void*>(&button) || panel->isAncestorOf(&button)) break;
        --keep;
    }
    hideSubMenusAfter(keep);
}

void MainMenuWindowZaf::openSubMenu(lumo::zaf::Panel& panel, lumo::imagecompo::Component* container,
                                    lumo::zaf::AbstractButton& button) {
    // A panel already shown is neither moved nor reopened.
    if (std::find(openSubMenus_.begin(), openSubMenus_.end(), &panel) != openSubMenus_.end()) return;
    // Example: open [A, B, C] and a button in A opens D: A is at index 0, so 1 is kept, C and B
    // are hidden, and the list becomes [A, D]; a button in the window itself hides all.
    const auto outer = std::find(openSubMenus_.begin(), openSubMenus_.end(), container);
    hideSubMenusAfter(outer == openSubMenus_.end() ? 0 : static_cast<std::size_t>(outer - openSubMenus_.begin()) + 1);
    panel.setVisible(true);
    placeSubMenu(panel, button);
    openSubMenus_.push_back(&panel);
}

void MainMenuWindowZaf::placeSubMenu(lumo::zaf::Panel& panel, lumo::zaf::AbstractButton& button) {
    const lumo::imagecompo::Component* parent = getParent();
    if (!parent) return;
    // The button's corner in the window's coordinates; if conversion fails the panel keeps its
    // previous place.
    lumo::imagecompo::Point origin{button.getBounds().x, button.getBounds().y};
    if (!convertPointFrom(&button, origin)) return;
    const lumo::Rect b{origin.x, origin.y, button.getBounds().width, button.getBounds().height};
    const lumo::Rect& p = parent->getBounds();
    // The parent's rectangle relative to the window. Example: parent at (0, 0), window at (100,
    // 50) gives an area starting at (-100, -50); 64-bit subtraction then saturation prevents
    // overflow.
    const lumo::Rect area{lumo::saturateToInt32(std::int64_t{p.x} - getX()),
                          lumo::saturateToInt32(std::int64_t{p.y} - getY()), p.width, p.height};
    const lumo::zaf::Size room{area.width, area.height};
    // Style offsets (x, y) and size, measured against the parent's size.
    const lumo::Rect offsetsAndSize = panel.getAbsoluteBounds(room);
    const lumo::imagecompo::Point at = mainmenu::subMenuPosition(b, area, offsetsAndSize);
    panel.setSize(room, lumo::zaf::Size{offsetsAndSize.width, offsetsAndSize.height});
    panel.setPosition(at.x, at.y);
}

// ---- Listeners ----

std::size_t MainMenuWindowZaf::findButton(const void* source) const {
    // Linear search by pointer identity; buttons_.size() means the source is not a menu button.
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (static_cast<const void*>(buttons_[i].first.get()) == source) return i;
    }
    return buttons_.size();
}

void MainMenuWindowZaf::actionPerformed(const lumo::core::ActionEvent& event) {
    // Events arriving after the window closed are ignored.
    if (!isOpen()) return;
    const std::size_t index = findButton(event.source);
    if (index < buttons_.size()) buttons_[index].second->onAction();
}

void MainMenuWindowZaf::stateChanged(const lumo::core::ChangeEvent& event) {
    if (!isOpen()) return;
    const std::size_t index = findButton(event.source);
    if (index >= buttons_.size()) return;
    // Copied: a response may close the window, but the pair stays until it is deleted.
    const ButtonPair pair = buttons_[index];
    if (event.changed & lumo::zaf::ButtonModel::kSelected)
        pair.second->onSelectedChanged((event.newValue & lumo::zaf::ButtonModel::kSelected) != 0);
    // isOpen is checked again after the selection response has run. Any rollover change, entering
    // or leaving, restarts the 250 ms delay, so only the last button touched gets onHover.
    if ((event.changed & lumo::zaf::ButtonModel::kRollover) && isOpen()) {
        hoverButton_ = pair.first;
        lumo::core::TimerTask::cancel(this);
        lumo::core::TimerTask::schedule(this, kHoverDelayMs);
    }
}

void MainMenuWindowZaf::run() {
    // Resting on a button while a command runs does nothing.
    if (!isOpen() || state_ != kIdle || !hoverButton_) return;
    const std::size_t index = findButton(hoverButton_.get());
    if (index < buttons_.size()) buttons_[index].second->onHover(*hoverButton_);
}

void MainMenuWindowZaf::keyPressed(const lumo::imagecompo::KeyEvent& event) {
    // Only keys aimed at the window itself are considered, and only while idle.
    if (!isOpen() || state_ != kIdle || event.target != this) return;
    if (lumo::zaf::KeyBindings::getCurrent().matches(u"Basic.Escape", event)) close();
}

void MainMenuWindowZaf::closeIfIdle(lumo::imagecompo::RoutedMouseEventArgs& args) {
    // Presses a button already handled, or any press while a command runs, leave the menu open;
    // otherwise it closes and the press is marked handled.
    if (!isOpen() || state_ != kIdle || args.handled) return;
    close();
    args.handled = true;
}

void MainMenuWindowZaf::mouseLeftButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) { closeIfIdle(args); }

void MainMenuWindowZaf::mouseRightButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) { closeIfIdle(args); }

}  // namespace tov
