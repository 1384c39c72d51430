#pragma once
// A scenario file the system object can be built over, an application with a
// main window that does nothing, and the settings folders of one test.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/AppSystem.h"
#include "platform/core/App.h"
#include "platform/core/Window.h"
#include "platform/text/Utf8.h"
#include "tests/platform/SettingsFolderFixture.h"
#include "tests/support/NullWindowImpl.h"
#include "tests/support/ScenarioBuilder.h"

namespace gametest {

using velmarin::test::OptionNode;
using velmarin::test::TypeNode;
using OptionEntries = std::vector<std::pair<std::string, OptionNode>>;

inline OptionNode registryMap(std::u16string manufacturer, std::u16string application) {
    return OptionNode::map({{"Manufacturer", OptionNode::text(std::move(manufacturer))},
                            {"Application", OptionNode::text(std::move(application))}});
}

// The options that pass the scenario check, "Registry" Maker/Game, and extra.
inline OptionEntries gameOptions(OptionEntries extra = {}) {
    extra.push_back({"CODE_CMD_SYSTEM_NAME", OptionNode::text(u"velmarin_sys")});
    extra.push_back({"CODE_CMD_COMPATIBLE_VER", OptionNode::integer(0)});
    extra.push_back({"Registry", registryMap(u"Maker", u"Game")});
    return extra;
}

// A scenario with game and system variables, so that its machine can be built.
inline velmarin::test::ScenarioBuilder scenarioBuilder() {
    velmarin::test::ScenarioBuilder builder;
    builder.codePages(932, 932, 1200)
        .types({{"i32", TypeNode::primitive(2)},
                {"Game", TypeNode::record({{"x", TypeNode::reference(0)}})},
                {"System", TypeNode::record({{"y", TypeNode::reference(0)}})}})
        .variables(1, 2)
        .code({26});
    return builder;
}

inline void writeScenario(const std::string& path, const OptionEntries& options) {
    auto builder = scenarioBuilder();
    builder.options(OptionNode::map(options));
    builder.writeTo(path);
}

class TestApp final : public lumo::core::App {
public:
    TestApp() : App(u"game-test") {
        setMainWindow(std::make_shared<lumo::core::Window>(std::make_unique<velmarin::test::NullWindowImpl>()));
    }
    bool init() override { return true; }
};

inline std::u16string u16(const std::string& text) { return lumo::text::utf8ToUtf16(text); }

// The settings folders of one test and a system object over a scenario in
// a scratch folder.
class SystemFixture : public velmarin::test::SettingsFolderFixture {
protected:
    std::string scenarioPath() const { return root_.file("game.sec5"); }
    std::string settingsFile() const { return config() + "/Maker/Game.reg"; }

    // A fresh system object over a scenario with these options.
    tov::AppSystem& openSystem(const OptionEntries& options) {
        writeScenario(scenarioPath(), options);
        system_ = std::make_unique<tov::AppSystem>();
        system_->setApplication(&app_);
        EXPECT_TRUE(system_->openSecReader(u16(scenarioPath())));
        return *system_;
    }

    TestApp app_;
    std::unique_ptr<tov::AppSystem> system_;
};

}  // namespace gametest
