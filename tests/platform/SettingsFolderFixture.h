#pragma once
// Points the user's and the machine-wide settings folders, and the data folder,
// at fresh scratch folders for one test, and puts the old values back after it
// (HOME too, which some tests change).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "tests/support/TempDir.h"

namespace velmarin::test {

class SettingsFolderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        TempDir::makeFolder(config());
        TempDir::makeFolder(machine());
        TempDir::makeFolder(data());
        setenv("XDG_CONFIG_HOME", config().c_str(), 1);
        setenv("XDG_CONFIG_DIRS", ("relative/ignored:" + machine()).c_str(), 1);
        setenv("XDG_DATA_HOME", data().c_str(), 1);
    }
    // Put back when the fixture goes rather than in TearDown, which a
    // fixture built on this one may override without calling it.
    ~SettingsFolderFixture() override {
        if (saved_.size() != std::size(kVariables)) return;  // SetUp never ran
        for (std::size_t i = 0; i < std::size(kVariables); ++i) {
            if (saved_[i]) {
                setenv(kVariables[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(kVariables[i]);
            }
        }
    }

    std::string config() const { return root_.file("config"); }
    std::string machine() const { return root_.file("etc"); }
    std::string data() const { return root_.file("data"); }

    static std::string readText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void writeText(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    TempDir root_{"velmarin-settings"};

private:
    static constexpr const char* kVariables[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "HOME"};
    std::vector<std::optional<std::string>> saved_;
};

}  // namespace velmarin::test
