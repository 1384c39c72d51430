#pragma once
// An application with a main window that does nothing, the settings folders
// of one test and a system object over a scenario written for it.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/AppSystem.h"
#include "platform/core/App.h"
#include "platform/core/Window.h"
#include "platform/text/Utf8.h"
#include "tests/game/GameScenario.h"
#include "tests/platform/SettingsFolderFixture.h"
#include "tests/support/KeyMapsGuard.h"
#include "tests/support/NullWindowImpl.h"

namespace gametest {

class TestApp final : public lumo::core::App {
public:
    TestApp() : App(u"game-test") {
        setMainWindow(std::make_shared<lumo::core::Window>(std::make_unique<velmarin::test::NullWindowImpl>()));
    }
    bool init() override { return true; }
};

inline std::u16string u16(const std::string& text) { return lumo::text::utf8ToUtf16(text); }

// The settings folders of one test and a system object over a scenario in
// a scratch folder; the key maps the system fills are put back after it.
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

    // A fresh system object over the scenario the builder writes, built and
    // started in the application's window; false when a step fails.
    bool startSystem(const velmarin::test::ScenarioBuilder& builder, lumo::core::App& app) {
        builder.writeTo(scenarioPath());
        system_ = std::make_unique<tov::AppSystem>();
        system_->setApplication(&app);
        return system_->openSecReader(u16(scenarioPath())) && system_->init() && system_->startScenario();
    }

    velmarin::test::KeyMapsGuard keyMaps_;
    TestApp app_;
    std::unique_ptr<tov::AppSystem> system_;
};

}  // namespace gametest
