/*
 * Builds the main window in two stages. createMainWindowObject sets the title, the icon, the
 * designed size as the fixed size and any stored client size, all before anything is on screen.
 * createMainWindow then places the window, creates it and attaches its input helpers by name. The
 * one-argument createMainWindow chains both stages using the monitor layout queried from the
 * platform, while the three-argument form takes a window and layout from the caller. The stored
 * settings are read once in each stage, through MainWindowPlacement.
 */
#include "engine/shell/MainWindow.h"

#include "engine/shell/MainWindowPlacement.h"
#include "platform/core/WindowCursor.h"
#include "platform/core/WindowJoyToKey.h"
#include "platform/core/WindowKeyboard.h"
#include "platform/core/WindowMouse.h"
#include "platform/core/WindowMouseHider.h"
#include "platform/core/WindowScreenSaverSuppressor.h"
#include "platform/i18n/TextDomain.h"
#include "platform/log/Log.h"
#include "scenario/file/GlobalAppId.h"
#include "scenario/file/SecReader.h"

namespace tov {

std::shared_ptr<lumo::core::Window> createMainWindowObject(const SecReader& reader,
                                                           std::unique_ptr<lumo::core::WindowPlatformImpl> impl) {
    // The designed size comes from the scenario's "MainWindow" options, 640 x 480 when they are
    // absent, and is checked only here.
    const lumo::core::WindowSize designed = getDefaultClientSize(reader);
    // The screen's canvas takes this size: one a flipped bit made would only
    // fail later, and without saying why.
    if (!isClientSizeAllowed(designed)) {
        lumo::log::write(lumo::log::kLevelError,
                         lumo::i18n::translate("The scenario's window size of %d x %d pixels cannot be made."),
                         designed.width, designed.height);
        return nullptr;
    }
    // Present only when the window was resizable at its last save and the stored size passes
    // isClientSizeAllowed; otherwise the window keeps the designed size.
    const std::optional<lumo::core::WindowSize> stored = readMainWindowClientSize(reader);
    if (!impl) impl = lumo::core::makePlatformWindow();
    auto window = std::make_shared<lumo::core::Window>(std::move(impl));
    window->setTitle(reader.getOptionString("Title", std::u16string()));
    window->setIcon(u"ID_ICON_APP");
    // The fixed size is set first and the stored size after it, so a stored size only changes the
    // current client size, not the fixed one.
    window->setFixedClientSize(designed.width, designed.height);
    window->setFixedFrameStyle();
    if (stored) window->setClientSize(stored->width, stored->height);
    return window;
}

std::shared_ptr<lumo::core::Window> createMainWindow(const SecReader& reader) {
    return createMainWindow(reader, createMainWindowObject(reader), lumo::core::queryMonitorLayout());
}

std::shared_ptr<lumo::core::Window> createMainWindow(const SecReader& reader,
                                                     std::shared_ptr<lumo::core::Window> window,
                                                     const lumo::core::MonitorLayout& layout) {
    // An empty window from createMainWindowObject (a refused designed size) passes straight
    // through, so the one-argument form needs no check of its own.
    if (!window) return nullptr;
    // The position is tested against the size the window opens at: the stored size when it is
    // readable, else the designed one, as createMainWindowObject applied.
    const lumo::core::WindowSize size = getInitialClientSize(reader);
    if (const auto position = readMainWindowPosition(reader, size.width, size.height, layout))
        window->setPosition(position->x, position->y);
    if (readMainWindowMaximized(reader)) window->setMaximizeOnShow();
    if (const std::u16string id = makeGlobalAppId(reader); !id.empty()) window->setClassName(id);
    // Position, maximising and class name are set before create(); a failed create returns empty
    // with no attachments made.
    if (!window->create()) return nullptr;
    using namespace lumo::core;
    // Each attachment is stored under its name and is given the created window by reference.
    window->setAttachment("WindowMouse", std::make_shared<WindowMouse>(*window));
    window->setAttachment("WindowKeyboard", std::make_shared<WindowKeyboard>(*window));
    window->setAttachment("WindowJoyToKey", std::make_shared<WindowJoyToKey>(*window));
    window->setAttachment("WindowMouseHider", std::make_shared<WindowMouseHider>(*window));
    window->setAttachment("WindowScreenSaverSuppressor", std::make_shared<WindowScreenSaverSuppressor>(*window));
    window->setAttachment("WindowCursor", std::make_shared<WindowCursor>(*window));
    return window;
}

}  // namespace tov
