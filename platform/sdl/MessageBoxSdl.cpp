// The boxes of MessageBox.h: GTK's from the module of the desktop's dialogs,
// SDL's where that module cannot be opened or GTK finds no display.

#include "platform/core/MessageBox.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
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

// What the program and the copy showing its box share, in memory both see: the
// copy's process id once it runs, and whether the box is to end (the program
// is asked to end), for a copy forked after that came.
struct BoxCopyState {
    std::atomic<pid_t> copy{0};
    std::atomic<bool> ending{false};
};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "shared between processes, so free of locks");
// Set once, before the first box; null when no shared page could be had.
std::atomic<BoxCopyState*> gBoxCopy{nullptr};

BoxCopyState* shareBoxCopyState() {
    static BoxCopyState* const state = [] {
        void* page = mmap(nullptr, sizeof(BoxCopyState), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        return page == MAP_FAILED ? nullptr : new (page) BoxCopyState;
    }();
    gBoxCopy.store(state);
    return state;
}

extern "C" void tieForkedBoxCopy() {
    // The copy's one thread is the one that forked: its value tells.
    const pid_t owner = tBoxOwner;
    if (owner == 0) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The program ended before the copy asked to follow it.
    if (getppid() != owner) _exit(1);
    if (BoxCopyState* state = gBoxCopy.load()) {
        state->copy.store(getpid());
        // Asked to end before it could be found: no box.
        if (state->ending.load()) _exit(1);
    }
}

// A termination request closes the box by ending the copy that shows it: SDL
// then returns as for a box that failed. Any thread.
void endBoxCopy() {
    BoxCopyState* state = gBoxCopy.load();
    if (!state) return;
    state->ending.store(true);
    if (const pid_t copy = state->copy.load(); copy > 0) kill(copy, SIGKILL);
}

// Ties a copy forked to show a box, while it lives, to this program, and lets
// a termination request end it.
class BoxCopyTie {
public:
    BoxCopyTie() {
        static const bool registered = pthread_atfork(nullptr, nullptr, tieForkedBoxCopy) == 0;
        (void)registered;
        if (BoxCopyState* state = shareBoxCopyState()) {
            state->copy.store(0);
            state->ending.store(false);
        }
        tBoxOwner = getpid();
        setModalLoopCloser(&endBoxCopy);
    }
    ~BoxCopyTie() {
        setModalLoopCloser(nullptr);
        if (BoxCopyState* state = gBoxCopy.load()) state->copy.store(0);
        tBoxOwner = 0;
    }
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

// A termination request closes a box as closing it by hand does, and once one
// has come no box is shown: the program is ending.
bool showMessageBox(std::u16string_view caption, std::u16string_view text, const Window* owner) {
    if (!canShowBox() || isTerminationRequested()) return false;
    bool shown = false;
    // The desktop's box has no owner: the boxes come before the game's window
    // is shown, or report what stops the game.
    if (const util::GtkModule* gtk = util::getGtkModule()) {
        const std::array<std::u16string, 1> ok = {i18n::translate("OK")};
        shown = gtk->showChoiceBox(caption, text, ok, 0).has_value();
    }
    if (!shown && !isTerminationRequested()) shown = showMessageBoxSdl(caption, text, owner);
    // One the request closed may not have been read.
    return shown && !isTerminationRequested();
}

std::optional<int> showChoiceBox(std::u16string_view caption, std::u16string_view text,
                                 std::span<const std::u16string> buttons, int defaultButton) {
    if (!canShowBox() || buttons.empty()) return std::nullopt;
    std::optional<int> chosen;
    if (!isTerminationRequested()) {
        if (const util::GtkModule* gtk = util::getGtkModule())
            chosen = gtk->showChoiceBox(caption, text, buttons, defaultButton);
        if (!chosen && !isTerminationRequested()) chosen = showChoiceBoxSdl(caption, text, buttons, defaultButton);
    }
    // Closed by the request, or never shown for it: cancelled.
    if (isTerminationRequested()) return defaultButton;
    return chosen;
}

}  // namespace lumo::core
