/*
 * Holds the shared setup for the button tests. ButtonScenario writes the pictures and a scenario
 * file into a temporary folder and opens it. UserCmdLayerTest then builds the cameras, the command
 * manager and a UserCmdLayerType on that reader, and registers the type before any button exists.
 * Its helpers add counting commands, create fully set-up buttons, look up the picture expected for
 * an index, and call one mouse handler at a time, reporting whether it marked the event handled.
 */
#pragma once
// Buttons over the scenario of the drawn button pictures (resources 0 to 5),
// the fixed layers, a 640 x 480 camera manager and a user-command manager
// with the commands a test adds.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/usercmd/UserCmdManager.h"
#include "image/cache/ImageResourceCache.h"
#include "layers/camera/Camera3DManager.h"
#include "layers/manager/LayerManager.h"
#include "layers/usercmd/ToolTip.h"
#include "layers/usercmd/UserCmdLayer.h"
#include "platform/text/Utf8.h"
#include "scenario/file/SecReader.h"
#include "screen/compo/RoutedMouseEvent.h"
#include "tests/support/ButtonPictures.h"
#include "tests/support/CountingUserCmd.h"
#include "tests/support/FakeLayer.h"
#include "tests/support/TempDir.h"

namespace velmarin::test {

// Opens the scenario of the button pictures in a folder of its own.
struct ButtonScenario {
    ButtonScenario() {
        writeButtonPictures(dir.path());
        // The scenario file must exist before reader.open. EXPECT_TRUE does not stop the test, so
        // a failed open still lets it go on with an unopened reader.
        ScenarioBuilder().codePages(65001, 0, 0).resources(buttonResources()).writeTo(dir.file("game.sec5"));
        EXPECT_TRUE(reader.open(lumo::text::utf8ToUtf16(dir.file("game.sec5"))));
    }

    // dir is declared before reader, so the reader is destroyed before the temporary folder goes.
    TempDir dir;
    tov::SecReader reader;
};

class UserCmdLayerTest : public testing::Test {
protected:
    UserCmdLayerTest() { manager.registerLayerType(type); }

    std::shared_ptr<CountingUserCmd> addCommand(const std::u16string& name) {
        auto command = std::make_shared<CountingUserCmd>(name);
        commands.addUserCmd(command);
        return command;
    }
    // A button with every state picture and the tool tip, registered under
    // id below the graph area.
    std::shared_ptr<tov::UserCmdLayer> addButton(std::int32_t id, bool withRollover = true) {
        auto layer = std::dynamic_pointer_cast<tov::UserCmdLayer>(type->create());
        // State p gets resource index p, so picture(p) is what the button should show in that
        // state; leaving out the rollover makes that state pictureless.
        for (std::int32_t p = kButtonNormal; p <= kButtonDisabled; ++p)
            if (withRollover || p != kButtonRollover) layer->setProperty(tov::UserCmdLayer::kNormal + p, p);
        layer->setProperty(tov::UserCmdLayer::kToolTipImage, kButtonToolTip);
        layer->update();
        // Placed under the graph area; EXPECT_TRUE reports a refused id without aborting, and the
        // layer is returned anyway.
        EXPECT_TRUE(manager.placeCreatedLayer(id, layer, tov::LayerManager::kGraphAreaId));
        return layer;
    }
    std::shared_ptr<lumo::image::Image> picture(std::int32_t index) const {
        return tov::getImageResource(index, &scenario.reader);
    }

    // Calls one handler through a member pointer with fresh args, and copies args.handled out only
    // when a place to store it is given.
    static void send(tov::UserCmdLayer& layer, void (tov::UserCmdLayer::*handler)(lumo::imagecompo::RoutedMouseEventArgs&),
                     bool* handled = nullptr) {
        lumo::imagecompo::RoutedMouseEventArgs args{lumo::imagecompo::RoutedMouseEvent{}};
        (layer.*handler)(args);
        if (handled) *handled = args.handled;
    }
    static void enter(tov::UserCmdLayer& l) { send(l, &tov::UserCmdLayer::mouseEnter); }
    static void leave(tov::UserCmdLayer& l) { send(l, &tov::UserCmdLayer::mouseLeave); }
    static bool press(tov::UserCmdLayer& l) {
        bool handled = false;
        send(l, &tov::UserCmdLayer::mouseLeftButtonDown, &handled);
        return handled;
    }
    static bool release(tov::UserCmdLayer& l) {
        bool handled = false;
        send(l, &tov::UserCmdLayer::mouseLeftButtonUp, &handled);
        return handled;
    }

    ButtonScenario scenario;
    tov::Camera3DManager cameras{640, 480};
    tov::UserCmdManager commands;
    // Built from scenario.reader, cameras and commands, so those members must stay declared above
    // this one.
    std::shared_ptr<tov::UserCmdLayerType> type =
        std::make_shared<tov::UserCmdLayerType>(scenario.reader, &cameras, commands);
    tov::LayerManager manager;
    // Made over manager, which is declared just before it and so already exists.
    FixedLayerTree tree{manager};
};

}  // namespace velmarin::test
