#pragma once
// The settings window under the built-in sheet on a 640 x 480 input root,
// opened by its user command over fake pages ("General" holds one widget per
// item of the user-setting manager, "Audio" records what the window asks of
// it, "Key" is the real key-binding page) or over the game's own pages.

#include <memory>
#include <string>
#include <vector>

#include "engine/pause/PauseState.h"
#include "engine/settings/SettingItem.h"
#include "engine/settings/UserSettingManager.h"
#include "engine/settings/VirtualFontNameTable.h"
#include "media/manager/AudioManager.h"
#include "menus/config/ConfigPanel.h"
#include "menus/config/ConfigWindowZaf.h"
#include "menus/config/UserCmdConfigZaf.h"
#include "menus/settingui/SettingItemUIFontString.h"
#include "menus/settingui/SettingItemUIFactory.h"
#include "scenario/file/SecReader.h"
#include "tests/menus/FakeSettingItem.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"
#include "tests/toolkit/BuiltInSheetFixture.h"
#include "toolkit/dialogs/MessageBoxFactoryZaf.h"
#include "toolkit/dialogs/MessageBoxZaf.h"
#include "toolkit/widgets/Buttons.h"

namespace velmarin::test {

using Log = std::vector<std::string>;

// A widget of the item's kind, as the general page makes them; the font list
// for any kind without a widget of its own.
inline tov::SettingItemUI* makeSettingWidget(lumo::imagecompo::Component* parent, tov::SettingItem& item,
                                             tov::SettingItemUI::SettingItemValueChangedCallback* callback) {
    if (tov::SettingItemUI* widget = tov::makeSettingItemUI(parent, item, callback)) return widget;
    auto* widget = new tov::SettingItemUIFontString(parent, "panel_" + item.getKey(), "tov-config-setting-item-panel",
                                                    item, callback);
    widget->release();  // the parent holds it
    return widget;
}

// The general page's stand-in: a widget per item, every panel operation
// passed on to them, the reports of changed values logged.
class WidgetPage : public lumo::zaf::Panel,
                   public tov::ConfigPanel,
                   public tov::SettingItemUI::SettingItemValueChangedCallback {
public:
    WidgetPage(lumo::imagecompo::Component* parent, const std::string& id, const tov::UserSettingManager* settings,
               Log& log)
        : Panel(parent, id, "tov-config-general-panel"), log_(log) {
        setVisible(true);
        if (!settings) return;
        for (const auto& item : settings->getItems()) widgets_.push_back(makeSettingWidget(this, *item, this));
    }
    void revert() override {
        for (auto* widget : widgets_) widget->revert();
    }
    void resetToDefault() override {
        for (auto* widget : widgets_) widget->resetToDefault();
    }
    void reload() override {
        for (auto* widget : widgets_) widget->reload();
    }
    void onSettingItemValueChanged(const char16_t* id) override {
        log_.push_back("changed " + std::string(std::u16string_view(id).begin(), std::u16string_view(id).end()));
    }

private:
    Log& log_;
    std::vector<tov::SettingItemUI*> widgets_;
};

// Logs every panel operation with its page id.
class RecordingPage : public lumo::zaf::Panel, public tov::ConfigPanel {
public:
    RecordingPage(lumo::imagecompo::Component* parent, const std::string& id, Log& log)
        : Panel(parent, id, "tov-config-audio-type-panel"), log_(log) {}
    void revert() override { log_.push_back("revert " + getId()); }
    void resetToDefault() override { log_.push_back("reset " + getId()); }
    void reload() override { log_.push_back("reload " + getId()); }

private:
    Log& log_;
};

class ConfigFixture : public BuiltInSheetFixture {
protected:
    ConfigFixture()
        : boxes_(std::make_shared<tov::MessageBoxFactoryZaf>(&root_)),
          settings_(std::make_shared<tov::UserSettingManager>()),
          pause_(std::make_shared<tov::PauseState>()) {}
    ~ConfigFixture() override { command_.reset(); }

    std::vector<tov::ConfigPageType> fakePageTypes() {
        std::vector<tov::ConfigPageType> types = tov::defaultConfigPageTypes();
        types[0].build = [this](lumo::imagecompo::Component& container, const std::string& pageId,
                                const tov::ConfigPageSource& source) {
            auto* page = new WidgetPage(&container, pageId, source.userSettingManager.get(), log_);
            page->release();
            return tov::ConfigPage{page, page};
        };
        types[1].build = [this](lumo::imagecompo::Component& container, const std::string& pageId,
                                const tov::ConfigPageSource&) {
            auto* page = new RecordingPage(&container, pageId, log_);
            page->release();
            return tov::ConfigPage{page, page};
        };
        return types;
    }

    // A "Tabs" entry.
    static OptionNode tab(const std::u16string& name, const std::u16string& type) {
        std::vector<std::pair<std::string, OptionNode>> entries;
        if (!name.empty()) entries.emplace_back("Name", OptionNode::text(name));
        if (!type.empty()) entries.emplace_back("Type", OptionNode::text(type));
        return OptionNode::map(std::move(entries));
    }
    // The scenario with "ConfigWindow" holding these entries of "Tabs" and
    // more values; no "ConfigWindow" at all without both.
    // rootOptions_ and resources_ join the scenario.
    void useTabs(std::vector<OptionNode> tabs, std::vector<std::pair<std::string, OptionNode>> more = {}) {
        std::vector<std::pair<std::string, OptionNode>> window = std::move(more);
        if (!tabs.empty()) window.emplace_back("Tabs", OptionNode::tuple(std::move(tabs)));
        ScenarioBuilder builder;
        builder.codePages(932, 932, 1200);
        std::vector<std::pair<std::string, OptionNode>> root = rootOptions_;
        if (!window.empty()) root.emplace_back("ConfigWindow", OptionNode::map(std::move(window)));
        if (!root.empty()) builder.options(OptionNode::map(std::move(root)));
        if (!resources_.empty()) builder.resources(resources_);
        reader_ = std::shared_ptr<tov::SecReader>(scenarioInMemory(builder.build()));
    }
    // A "General" tab listing these items.
    static OptionNode generalTab(std::vector<std::u16string> items) {
        std::vector<OptionNode> texts;
        for (auto& item : items) texts.push_back(OptionNode::text(std::move(item)));
        return OptionNode::map({{"Name", OptionNode::text(u"General")},
                                {"Type", OptionNode::text(u"General")},
                                {"Items", OptionNode::tuple(std::move(texts))}});
    }

    FakeSettingItem& addItem(FakeSettingItem::Values values) {
        auto item = std::make_shared<FakeSettingItem>(std::move(values));
        settings_->addItem(item);
        return *item;
    }

    std::unique_ptr<tov::UserCmdConfigZaf> makeCommand() {
        if (!reader_) useTabs({});
        return std::make_unique<tov::UserCmdConfigZaf>(settings_, &root_, pause_, audio_, reader_, fonts_, boxes_,
                                                       realPages_ ? tov::defaultConfigPageTypes() : fakePageTypes());
    }
    tov::ConfigWindowZaf& open() {
        if (!command_) command_ = makeCommand();
        EXPECT_TRUE(command_->start({}));
        pump();
        EXPECT_NE(command_->getWindow(), nullptr);
        return *command_->getWindow();
    }
    bool isOpen() const { return command_ && command_->getWindow() != nullptr; }
    tov::ConfigWindowZaf& window() const { return *command_->getWindow(); }

    template <class T = lumo::zaf::UIComponent>
    T* find(const std::string& id) const {
        return dynamic_cast<T*>(window().findById(id));
    }
    // The component's top-left corner in the root.
    lumo::imagecompo::Point rootPosition(const lumo::imagecompo::Component& c) const {
        const lumo::imagecompo::Point p = c.convertPointFromRoot(0, 0);
        return lumo::imagecompo::Point{-p.x, -p.y};
    }
    void clickOn(const lumo::imagecompo::Component& c) {
        const lumo::imagecompo::Point at = rootPosition(c);
        click(at.x + c.getBounds().width / 2, at.y + c.getBounds().height / 2);
    }
    // The wheel turned by notches (positive away from the player) with the
    // pointer on the middle of the component.
    void wheelOn(const lumo::imagecompo::Component& c, std::int32_t notches) {
        const lumo::imagecompo::Point at = rootPosition(c);
        const std::int32_t x = at.x + c.getBounds().width / 2, y = at.y + c.getBounds().height / 2;
        root_.applyPendingChanges();
        root_.mouseMove(x, y, 0);
        root_.wheel(x, y, 0, notches * 120);
        pump();
    }
    // The Yes or No button of the reset question.
    lumo::zaf::PushButton* boxButton(const std::string& id) const {
        auto* box = dynamic_cast<tov::MessageBoxZaf*>(window().getConfirmBox());
        return box ? box->getFrame().getButton(id) : nullptr;
    }

    Log log_;
    // The pages the game makes instead of the stand-ins.
    bool realPages_ = false;
    std::vector<std::pair<std::string, OptionNode>> rootOptions_;
    std::vector<ResourceDesc> resources_;
    std::shared_ptr<tov::AudioManager> audio_;
    std::shared_ptr<tov::VirtualFontNameTable> fonts_;
    std::shared_ptr<tov::MessageBoxFactory> boxes_;
    std::shared_ptr<tov::UserSettingManager> settings_;
    std::shared_ptr<tov::PauseState> pause_;
    std::shared_ptr<tov::SecReader> reader_;
    std::unique_ptr<tov::UserCmdConfigZaf> command_;
};

}  // namespace velmarin::test
