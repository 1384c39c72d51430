// The boxes of MessageBox.h: GTK's from the module of the desktop's dialogs,
// SDL's where that module cannot be opened or GTK finds no display.

#include "platform/core/MessageBox.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/Window.h"
#include "platform/gtk/GtkModule.h"
#include "platform/i18n/TextDomain.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/sdl/WindowSdl.h"
#include "platform/text/Utf8.h"

namespace lumo::core {
namespace {

// SDL would fall back to an X11 box even under a headless driver, which
// would wait for a click nobody can give.
bool isHeadless() {
    return drawsNowhere(SDL_GetCurrentVideoDriver()) || drawsNowhere(SDL_GetHint(SDL_HINT_VIDEODRIVER)) ||
           drawsNowhere(std::getenv("SDL_VIDEODRIVER"));
}

// GTK may be used from one thread only, the one that brought it up, and the
// boxes bring it up on the main thread: a box asked for on another thread (a
// worker's error in the log) is not shown, as where no display could show it.
bool canShowBox() { return isMainThread() && !isHeadless(); }

// SDL may show a box from a forked copy of the program and wait for it. That
// copy must not outlive the program: ended while the box waits (a
// termination request, a crash), it would leave the box on the screen and
// its standard output and error open. The program's own process id while
// this thread shows a box, else 0.
thread_local pid_t tBoxOwner = 0;

extern "C" void tieForkedBoxCopy() {
    // The copy's one thread is the one that forked: its value tells.
    const pid_t owner = tBoxOwner;
    if (owner == 0) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The program ended before the copy asked to follow it.
    if (getppid() != owner) _exit(1);
}

// Ties a copy forked to show a box, while it lives, to this program.
class BoxCopyTie {
public:
    BoxCopyTie() {
        static const bool registered = pthread_atfork(nullptr, nullptr, tieForkedBoxCopy) == 0;
        (void)registered;
        tBoxOwner = getpid();
    }
    ~BoxCopyTie() { tBoxOwner = 0; }
    BoxCopyTie(const BoxCopyTie&) = delete;
    BoxCopyTie& operator=(const BoxCopyTie&) = delete;
};

bool showMessageBoxSdl(std::u16string_view caption, std::u16string_view text, const Window* owner) {
    SDL_Window* parent = nullptr;
    if (auto* impl = owner ? dynamic_cast<WindowSdl*>(owner->getImpl()) : nullptr) parent = impl->getRaw().sdlWindow();
    const std::string title = text::utf16ToUtf8(caption);
    const std::string message = text::utf16ToUtf8(text);
    const BoxCopyTie tie;
    return SDL_ShowSimpleMessageBox(0, title.c_str(), message.c_str(), parent) == 0;
}

std::optional<int> showChoiceBoxSdl(std::u16string_view caption, std::u16string_view text,
                                    std::span<const std::u16string> buttons, int defaultButton) {
    std::vector<std::string> labels;
    for (const std::u16string& label : buttons) labels.push_back(text::utf16ToUtf8(label));
    std::vector<SDL_MessageBoxButtonData> data;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        Uint32 flags = 0;
        if (static_cast<int>(i) == defaultButton)
            flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back({flags, static_cast<int>(i), labels[i].c_str()});
    }
    const std::string title = text::utf16ToUtf8(caption);
    const std::string message = text::utf16ToUtf8(text);
    Uint32 boxFlags = SDL_MESSAGEBOX_WARNING;
#if SDL_VERSION_ATLEAST(2, 0, 12)
    boxFlags |= SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
#endif
    const SDL_MessageBoxData box{boxFlags, nullptr, title.c_str(), message.c_str(), static_cast<int>(data.size()),
                                 data.data(), nullptr};
    int chosen = -1;
    const BoxCopyTie tie;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) return std::nullopt;
    return chosen >= 0 && chosen < static_cast<int>(data.size()) ? chosen : defaultButton;
}

}  // namespace

bool showMessageBox(std::u16string_view caption, std::u16string_view text, const Window* owner) {
    if (!canShowBox()) return false;
    // The desktop's box has no owner: the boxes come before the game's window
    // is shown, or report what stops the game.
    if (const util::GtkModule* gtk = util::getGtkModule()) {
        const std::array<std::u16string, 1> ok = {i18n::translate("OK")};
        if (gtk->showChoiceBox(caption, text, ok, 0)) return true;
    }
    return showMessageBoxSdl(caption, text, owner);
}

std::optional<int> showChoiceBox(std::u16string_view caption, std::u16string_view text,
                                 std::span<const std::u16string> buttons, int defaultButton) {
    if (!canShowBox() || buttons.empty()) return std::nullopt;
    if (const util::GtkModule* gtk = util::getGtkModule()) {
        if (const std::optional<int> chosen = gtk->showChoiceBox(caption, text, buttons, defaultButton)) return chosen;
    }
    return showChoiceBoxSdl(caption, text, buttons, defaultButton);
}

}  // namespace lumo::core
