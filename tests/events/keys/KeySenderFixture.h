#pragma once
// A screen input root over a fake screen with one focused area under it on
// which a key sender listens, a user-command manager with recording commands,
// and the process-wide key bindings put back after each test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/usercmd/UserCmdManager.h"
#include "events/keys/KeyCmdSender.h"
#include "screen/compo/ScreenInputComponent.h"
#include "tests/screen/ComponentFixtures.h"
#include "tests/screen/FakeScreen2D.h"
#include "tests/support/KeyMapsGuard.h"
#include "toolkit/keys/KeyBindings.h"

namespace velmarin::test {

using Log = std::vector<std::string>;

// Writes its name to the log when it runs; finishes at once unless told to
// keep running.
class RecordingCmd final : public tov::UserCmd {
public:
    RecordingCmd(const std::u16string& name, std::int32_t priority, bool exclusive, Log* log, bool keepsRunning = false)
        : UserCmd(name, priority, exclusive), log_(log), keepsRunning_(keepsRunning) {}
    void execute() override {
        log_->push_back(std::string(getName().begin(), getName().end()));
        if (!keepsRunning_) finish(1);
    }

private:
    Log* log_;
    bool keepsRunning_;
};

class KeySenderFixture : public testing::Test {
protected:
    KeySenderFixture() : screen_(std::make_shared<FakeScreen2D>(200, 100)), root_(screen_) {
        lumo::zaf::KeyBindings::getDefault() = lumo::zaf::KeyBindings();
        lumo::zaf::KeyBindings::setCurrent(lumo::zaf::KeyBindings());
        root_.setVisible(true);
        root_.setFocusable(true);
        area_ = addNew<Node>(root_, 0, 0, lumo::Rect{0, 0, 200, 100}, "area");
        area_->setFocusable(true);
        other_ = addNew<Node>(root_, 0, 0, lumo::Rect{0, 0, 1, 1}, "other");
        other_->setFocusable(true);
        root_.applyPendingChanges();
        area_->requestFocus();
        sender_.listenOn(*area_);
        drainMessages();
    }
    ~KeySenderFixture() override {
        drainMessages();
    }

    std::shared_ptr<RecordingCmd> addCmd(const std::u16string& name, std::int32_t priority = 0,
                                         bool exclusive = false, bool keepsRunning = false) {
        auto command = std::make_shared<RecordingCmd>(name, priority, exclusive, &log_, keepsRunning);
        commands_.addUserCmd(command);
        return command;
    }
    // Binds the stroke to the action in the current bindings.
    static void bind(const std::u16string& action, std::int32_t keyCode, std::int32_t modifiers = 0,
                     bool onPress = true) {
        lumo::zaf::KeyStroke stroke;
        stroke.keyCode = keyCode;
        stroke.modifiers = modifiers;
        stroke.onPress = onPress;
        lumo::zaf::KeyBindings current = lumo::zaf::KeyBindings::getCurrent();
        current.addBinding(action, stroke);
        lumo::zaf::KeyBindings::setCurrent(current);
    }
    Log take() {
        drainMessages();
        return std::exchange(log_, {});
    }

    velmarin::test::KeyMapsGuard keyMaps_;
    Log log_;
    tov::UserCmdManager commands_;
    std::shared_ptr<FakeScreen2D> screen_;
    lumo::imagecompo::ScreenInputComponent root_;
    Node* area_ = nullptr;
    Node* other_ = nullptr;
    tov::KeyCmdSender sender_{commands_};
};

}  // namespace velmarin::test
