// Checks that need a real X server; they run when the suite is started with
// SDL_VIDEODRIVER=x11 under Xvfb (see XvfbWindowCheck.sh) and fail elsewhere.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>

#include "platform/core/Clipboard.h"
#include "platform/core/SaveFileDialog.h"
#include "platform/text/Utf8.h"
#include "tests/support/TempDir.h"
#include "tests/support/X11Tools.h"

namespace {

using velmarin::test::onX11;
using velmarin::test::runCommand;

TEST(X11ClipboardTest, OtherProgramsSeeOurTextAndWeSeeTheirs) {
    ASSERT_TRUE(onX11()) << velmarin::test::kNeedsX11;
    lumo::util::setClipboardText(u"clip \u00E9\u65E5");
    SDL_PumpEvents();  // sends the ownership to the server
    // We own the selection, so our event pump must answer while xclip asks.
    auto reader = std::async(std::launch::async, [] { return runCommand("xclip -selection clipboard -t UTF8_STRING -o"); });
    while (reader.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) SDL_PumpEvents();
    EXPECT_EQ(reader.get(), "clip \xC3\xA9\xE6\x97\xA5");

    runCommand("printf 'from xclip' | xclip -selection clipboard -i >/dev/null 2>&1");
    // xclip takes the selection from a background process of its own; wait
    // until it has (a loaded machine may take many seconds to start it).
    std::u16string text;
    const auto hung = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (text != u"from xclip" && std::chrono::steady_clock::now() < hung) {
        SDL_PumpEvents();
        EXPECT_TRUE(lumo::util::getClipboardText(text));
        if (text != u"from xclip") SDL_Delay(10);
    }
    EXPECT_EQ(text, u"from xclip");
}

TEST(X11SaveDialogTest, TheChosenNameGetsTheDefaultExtension) {
    ASSERT_TRUE(onX11()) << velmarin::test::kNeedsX11;
    velmarin::test::TempDir dir("velmarin-save-dialog");
    // Plays the player: waits for the dialog, types a name and accepts it.
    auto player = std::async(std::launch::async, [] {
        // A loaded machine may take many seconds to show the dialog, and may
        // map it before its name field takes keys, so the keys are sent again
        // while the dialog stays open.
        return runCommand(
            "for i in $(seq 1200); do id=$(xdotool search --name '^Save the capture$' | head -1); "
            "[ -n \"$id\" ] && break; sleep 0.1; done; "
            "for attempt in 1 2 3 4 5; do sleep $attempt; "
            "xdotool windowfocus --sync $id key ctrl+a type picture; xdotool key Return; "
            "for i in $(seq 30); do xdotool search --name '^Save the capture$' >/dev/null || break; sleep 0.1; done; "
            "xdotool search --name '^Save the capture$' >/dev/null || break; done; echo $id");
    });
    const std::u16string initial = lumo::text::utf8ToUtf16(dir.path() + "/initial");
    const std::u16string chosen = lumo::util::showSaveFileDialog(initial, u"Save the capture", u"Bitmap", u"bmp");
    EXPECT_NE(player.get(), "\n");
    EXPECT_EQ(chosen, lumo::text::utf8ToUtf16(dir.path() + "/picture.bmp"));
}

}  // namespace
