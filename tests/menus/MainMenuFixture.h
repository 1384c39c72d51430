#pragma once
// The main menu under the built-in sheet on a 640 x 480 input root, opened
// by its user command over a scenario whose "MainMenu"/"Items" the test
// gives, with counting user commands registered by name.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/pause/PauseState.h"
#include "engine/usercmd/UserCmdManager.h"
#include "menus/mainmenu/MainMenuWindowZaf.h"
#include "menus/mainmenu/UserCmdMainMenuZaf.h"
#include "scenario/file/SecReader.h"
#include "tests/support/CountingUserCmd.h"
#include "tests/support/RecordingExternalOpener.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"
#include "tests/toolkit/BuiltInSheetFixture.h"
#include "toolkit/widgets/Buttons.h"
#include "toolkit/widgets/Panel.h"

namespace velmarin::test {

class MainMenuFixture : public BuiltInSheetFixture {
protected:
    MainMenuFixture() : pause_(std::make_shared<tov::PauseState>()) {}
    ~MainMenuFixture() override { command_.reset(); }

    // A user command of that name, registered.
    CountingUserCmd& addCommand(const std::u16string& name) {
        auto command = std::make_shared<CountingUserCmd>(name);
        commands_.addUserCmd(command);
        return *command;
    }

    static OptionNode text(const std::u16string& value) { return OptionNode::text(value); }
    static OptionNode entry(std::vector<std::pair<std::string, OptionNode>> values) {
        return OptionNode::map(std::move(values));
    }
    // The items are moved in: a list in braces would copy the whole tree below.
    static OptionNode subMenu(const std::u16string& id, const std::u16string& name, std::vector<OptionNode> items) {
        std::vector<std::pair<std::string, OptionNode>> entries;
        entries.reserve(4);
        entries.emplace_back("Type", OptionNode::text(u"SubMenu"));
        entries.emplace_back("Id", OptionNode::text(id));
        entries.emplace_back("Name", OptionNode::text(name));
        entries.emplace_back("Items", OptionNode::tuple(std::move(items)));
        return OptionNode::map(std::move(entries));
    }
    // The scenario with "MainMenu"/"Items" holding these entries.
    void useItems(std::vector<OptionNode> items) {
        ScenarioBuilder builder;
        builder.codePages(932, 932, 1200);
        builder.options(
            OptionNode::map({{"MainMenu", OptionNode::map({{"Items", OptionNode::tuple(std::move(items))}})}}));
        reader_ = std::shared_ptr<tov::SecReader>(scenarioInMemory(builder.build()));
    }

    // A scenario without "MainMenu".
    void useNoMenu() {
        ScenarioBuilder builder;
        builder.codePages(932, 932, 1200);
        reader_ = std::shared_ptr<tov::SecReader>(scenarioInMemory(builder.build()));
    }

    // The command as start-up makes it: items read after every command exists.
    tov::UserCmdMainMenuZaf& command() {
        if (!command_) {
            command_ = std::make_unique<tov::UserCmdMainMenuZaf>(&root_, pause_, commands_, reader_, openerInUse_);
            const tov::SecOptionMapPtr menu = reader_ ? reader_->getOptionMap("MainMenu") : nullptr;
            command_->setItems(tov::mainmenu::readItems(tov::castToOptionTuple(menu ? menu->find("Items") : nullptr),
                                                        commands_));
        }
        return *command_;
    }
    // Opens the menu with the pointer last seen at (x, y).
    tov::MainMenuWindowZaf& open(std::int32_t x = 200, std::int32_t y = 150) {
        root_.mouseMove(x, y, 0);
        pump();
        EXPECT_TRUE(command().start({}));
        pump();
        EXPECT_NE(command().getWindow(), nullptr);
        return *command().getWindow();
    }
    bool isOpen() const { return command_ && command_->getWindow() != nullptr; }
    tov::MainMenuWindowZaf& window() const { return *command_->getWindow(); }

    lumo::zaf::AbstractButton* button(const std::string& id) const {
        return dynamic_cast<lumo::zaf::AbstractButton*>(window().findById(id));
    }
    // The component's top-left corner in the root.
    static lumo::imagecompo::Point rootPosition(const lumo::imagecompo::Component& c) {
        const lumo::imagecompo::Point p = c.convertPointFromRoot(0, 0);
        return lumo::imagecompo::Point{-p.x, -p.y};
    }
    lumo::imagecompo::Point centreOf(const lumo::imagecompo::Component& c) const {
        const lumo::imagecompo::Point at = rootPosition(c);
        return {at.x + c.getBounds().width / 2, at.y + c.getBounds().height / 2};
    }
    void clickOn(const lumo::imagecompo::Component& c) {
        const lumo::imagecompo::Point at = centreOf(c);
        click(at.x, at.y);
    }
    // Moves the pointer onto the component and lets it rest there ms.
    void restOn(const lumo::imagecompo::Component& c, std::int64_t ms) {
        const lumo::imagecompo::Point at = centreOf(c);
        root_.mouseMove(at.x, at.y, 0);
        pump();
        advanceTo(nowMs() + ms);
    }

    tov::UserCmdManager commands_;
    std::shared_ptr<tov::PauseState> pause_;
    std::shared_ptr<tov::SecReader> reader_;
    RecordingExternalOpener opener_;
    // What the menu opens with; the recording one unless a test says otherwise.
    lumo::core::ExternalOpener* openerInUse_ = &opener_;
    std::unique_ptr<tov::UserCmdMainMenuZaf> command_;
};

}  // namespace velmarin::test
