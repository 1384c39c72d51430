/*
 * Builds the settings window from the scenario's tab list and routes its buttons, keys and right
 * presses. The constructor registers the window as its own key and right-press listener, then
 * build lays out the caption, the tab strip with its pages, and the OK and Cancel footer.
 * buildTabs asks the matching page type for each page, and addPanel gives that page a Reset Tab
 * button carrying the index its panel takes in panels_. actionPerformed dispatches the three
 * commands. A reset is asked through a message box, and resetPending_ blocks closing by key or
 * right press until onResetConfirmed clears it.
 */
#include "menus/config/ConfigWindowZaf.h"

#include <utility>

#include "menus/config/ConfigPanel.h"
#include "menus/config/TabHeader.h"
#include "platform/i18n/TextDomain.h"
#include "scenario/file/SecReader.h"
#include "screen/compo/RoutedMouseEvent.h"
#include "toolkit/dialogs/MessageBoxFactory.h"
#include "toolkit/keys/KeyBindings.h"
#include "toolkit/widgets/Buttons.h"
#include "toolkit/widgets/CommandButton.h"
#include "toolkit/widgets/Panel.h"
#include "toolkit/widgets/ShownChild.h"
#include "toolkit/widgets/TextLabel.h"

namespace tov {
namespace {

using lumo::zaf::makeShown;

}  // namespace

ConfigWindowZaf::ConfigWindowZaf(lumo::imagecompo::InputableComponent* parent,
                                 std::shared_ptr<AudioManager> audioManager, std::shared_ptr<SecReader> secReader,
                                 std::shared_ptr<UserSettingManager> userSettingManager,
                                 std::shared_ptr<VirtualFontNameTable> virtualFontNameTable,
                                 std::shared_ptr<MessageBoxFactory> messageBoxFactory,
                                 const std::vector<ConfigPageType>& pageTypes)
    : Frame(parent, "", "tov-config"),
      audioManager_(std::move(audioManager)),
      secReader_(std::move(secReader)),
      userSettingManager_(std::move(userSettingManager)),
      virtualFontNameTable_(std::move(virtualFontNameTable)),
      messageBoxFactory_(std::move(messageBoxFactory)) {
    setFocusable(true);
    addKeyListener(this);
    // The window handles its own Escape and right presses in keyPressed and mouseRightButtonDown.
    addRoutedMouseListener(lumo::imagecompo::kMouseRightButtonDownList, this);
    build(pageTypes);
}

ConfigWindowZaf::~ConfigWindowZaf() = default;

void ConfigWindowZaf::build(const std::vector<ConfigPageType>& pageTypes) {
    auto* header = makeShown<lumo::zaf::Panel>(this, "header", "tov-config-header");
    makeShown<lumo::zaf::TextLabel>(header, "caption", "tov-config-caption")
        ->setText(lumo::i18n::translate("User Settings"));

    auto* body = makeShown<lumo::zaf::Panel>(this, "body", "tov-config-body");
    tabHeader_ = makeShown<TabHeader>(body, "config-tab-header", "tov-config-tab-header");
    tabHeader_->setPageContainer(makeShown<lumo::zaf::Panel>(body, "config-tab-body", "tab-body-panel"));
    buildTabs(pageTypes);
    // The group learns of the selection through its queued event, which
    // shows the page again; the page is shown now so the window is sized
    // with it.
    tabHeader_->getGroup().selectIndex(0);
    // With no tabs made there is no page 0 to show.
    if (!panels_.empty()) tabHeader_->showPage(0);

    auto* footer = makeShown<lumo::zaf::Panel>(this, "footer", "tov-config-footer");
    okButton_ = lumo::zaf::makeCommandButton(footer, "ok-button", "tov-config-ok", "OK", kCommandOk, this);
    cancelButton_ =
        lumo::zaf::makeCommandButton(footer, "cancel-button", "tov-config-cancel", "Cancel", kCommandCancel, this);

    // The frame is sized with the first page already shown, and only then centered in its parent.
    pack();
    centerInParent();
}

void ConfigWindowZaf::buildTabs(const std::vector<ConfigPageType>& pageTypes) {
    // With no reader, no ConfigWindow map or no Tabs tuple, the window has no tabs and panels_
    // stays empty.
    const SecOptionMapPtr window = secReader_ ? secReader_->getOptionMap("ConfigWindow") : nullptr;
    const SecOptionTuplePtr tabs = window ? castToOptionTuple(window->find("Tabs")) : nullptr;
    if (!tabs) return;
    lumo::imagecompo::Component& container = *tabHeader_->getPageContainer();
    // Every entry uses up its number in the page ids, made into a tab or not.
    for (std::size_t i = 0; i < tabs->elements.size(); ++i) {
        const SecOptionMapPtr entry = castToOptionMap(tabs->elements[i]);
        // A skipped entry still advances i. With entries [not a map, General], the General page is
        // "tab1-panel".
        if (!entry) continue;
        const std::u16string name = getOptionString(entry, "Name", u"");
        const std::u16string type = getOptionString(entry, "Type", u"");
        if (name.empty() || type.empty()) continue;
        for (const ConfigPageType& pageType : pageTypes) {
            // The first row of equal type that has a builder wins. A row with an empty builder is
            // passed over, so a later row of the same type can still match.
            if (pageType.type != type || !pageType.build) continue;
            // The tab button is added before its page is built, so tab buttons and pages follow
            // the same order.
            tabHeader_->addTab(name);
            const ConfigPage page =
                pageType.build(container, "tab" + std::to_string(i) + "-panel",
                               ConfigPageSource{audioManager_, secReader_, userSettingManager_,
                                                virtualFontNameTable_, entry});
            // Only a non-null page gets the footer, and addPanel adds a panel to panels_ only when
            // it is non-null.
            if (page.page) addPanel(page.page, page.panel);
            break;
        }
    }
}

void ConfigWindowZaf::addPanel(lumo::zaf::UIComponent* page, ConfigPanel* panel) {
    auto* footer = makeShown<lumo::zaf::Panel>(page, "", "tov-config-tab-footer");
    auto* reset = makeShown<lumo::zaf::PushButton>(footer, "reset-button", "tov-config-reset");
    reset->setText(lumo::i18n::translate("Reset Tab"));
    // The command's second value is panels_.size() before the push below, which is this panel's
    // index once pushed. The third panel added sends 2.
    reset->getModel().setActionCommand(kCommandResetTab, static_cast<std::int32_t>(panels_.size()), 0);
    reset->getModel().addActionListener(this);
    if (panel) panels_.push_back(panel);
}

void ConfigWindowZaf::open(bool takeFocus) {
    Frame::open(takeFocus);
    // Capture is taken after Frame::open and released before Frame::close, so it brackets exactly
    // the open state.
    captureMouse(this, false);
}

void ConfigWindowZaf::close() {
    releaseMouseCapture(this);
    Frame::close();
}

void ConfigWindowZaf::revertAll() {
    for (ConfigPanel* panel : panels_) panel->revert();
}

void ConfigWindowZaf::actionPerformed(const lumo::core::ActionEvent& event) {
    // isOpen is isClosable, so button events that arrive once the window is closed do nothing.
    if (!isOpen()) return;
    switch (event.value1) {
        case kCommandOk:
            close();
            break;
        case kCommandCancel:
            // Cancel reverts every panel before closing, while OK closes with the changes kept.
            revertAll();
            close();
            break;
        case kCommandResetTab:
            // The second value is the panel index set in addPanel. A negative index or one at or
            // past panels_.size() is ignored.
            if (event.value2 >= 0 && static_cast<std::size_t>(event.value2) < panels_.size()) askReset(event.value2);
            break;
        default:
            break;
    }
}

void ConfigWindowZaf::askReset(std::int32_t tab) {
    // A second Reset Tab while a question is up does nothing, and neither does any Reset Tab
    // without a factory.
    if (resetPending_ || !messageBoxFactory_) return;
    // The question box is parented to the window's parent when that parent is an
    // InputableComponent, and otherwise gets null.
    auto* parent = dynamic_cast<lumo::imagecompo::InputableComponent*>(getParent());
    std::unique_ptr<MessageBoxBase> box = messageBoxFactory_->create(
        parent, lumo::i18n::translate("Are you sure you want to reset the settings on the current tab?"),
        MessageBoxBase::kYesNo);
    if (!box) return;
    confirmBox_ = std::move(box);
    // The answer reaches onResetConfirmed through resetAnswer_, a member that lives as long as the
    // window.
    confirmBox_->addListener(&resetAnswer_, &ResetAnswer::onResetConfirmed);
    confirmBox_->show();
    // Window input stays off and resetTab_ remembers the panel until the answer arrives.
    setInputEnabled(false);
    resetPending_ = true;
    resetTab_ = tab;
}

void ConfigWindowZaf::onResetConfirmed(const MessageBoxEvent& event) {
    // An answer that comes after close, or with no question pending, is ignored.
    if (!isOpen() || !resetPending_) return;
    if (event.result == MessageBoxBase::kResultYes && resetTab_ >= 0 &&
        static_cast<std::size_t>(resetTab_) < panels_.size()) {
        ConfigPanel* panel = panels_[static_cast<std::size_t>(resetTab_)];
        // The defaults are set first, and reload then makes the widgets show them.
        panel->resetToDefault();
        panel->reload();
    }
    // Either answer ends the pending state and gives input back. Only Yes changes the panel.
    resetPending_ = false;
    setInputEnabled(true);
}

void ConfigWindowZaf::keyPressed(const lumo::imagecompo::KeyEvent& event) {
    // While the reset question is up, neither Escape nor a right press closes the window.
    if (!isOpen() || resetPending_) return;
    // Escape closes without reverting, just like OK.
    if (lumo::zaf::KeyBindings::getCurrent().matches(u"Basic.Escape", event)) close();
}

void ConfigWindowZaf::mouseRightButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) {
    if (!isOpen() || resetPending_ || args.handled) return;
    // The press is marked handled so listeners after this one skip it.
    args.handled = true;
    close();
}

}  // namespace tov
