/*
 * Reads and writes the main window's remembered placement in the application settings under six
 * value names, and derives the size the window opens at. Each reading function opens its own
 * AppSettingsReader. saveMainWindowPlacement writes every value through one AppSettingsWriter
 * batch. Stored values are checked before use: a size must pass isClientSizeAllowed, and a
 * position must leave the caption strip and the centre on a monitor; otherwise the caller gets
 * nothing and falls back to the defaults.
 */
#include "engine/shell/MainWindowPlacement.h"

#include <algorithm>

#include "engine/shell/AppSettingsBase.h"
#include "image/Image.h"
#include "scenario/file/SecReader.h"

namespace tov {
namespace {

constexpr char kPosX[] = "MainWindowPosX";
constexpr char kPosY[] = "MainWindowPosY";
constexpr char kSizeX[] = "MainWindowClientSizeX";
constexpr char kSizeY[] = "MainWindowClientSizeY";
constexpr char kResizable[] = "MainWindowResizable";
constexpr char kMaximized[] = "MainWindowMaximized";

}  // namespace

bool isClientSizeAllowed(lumo::core::WindowSize size) {
    // The positive test comes first, so a zero or negative side never reaches the image size
    // limit.
    return size.width > 0 && size.height > 0 && lumo::image::isImageSizeAllowed(size.width, size.height);
}

std::optional<lumo::core::WindowSize> readMainWindowClientSize(const SecReader& reader) {
    AppSettingsReader settings(reader);
    // All three values must be present and the resizable flag true; a size stored while the frame
    // was fixed is ignored, so the designed size applies.
    if (!settings.isOpen() || !settings.hasValue(kResizable) || !settings.hasValue(kSizeX) ||
        !settings.hasValue(kSizeY) || !settings.readBool(kResizable, false))
        return std::nullopt;
    const lumo::core::WindowSize size{settings.readInt(kSizeX, 0), settings.readInt(kSizeY, 0)};
    // A damaged settings file must not keep the game from opening its window.
    if (!isClientSizeAllowed(size)) return std::nullopt;
    return size;
}

lumo::core::WindowSize getDefaultClientSize(const SecReader& reader) {
    const SecOptionMapPtr window = reader.getOptionMap("MainWindow");
    // A missing map or key gives 640 x 480; these values are not checked here,
    // createMainWindowObject does that.
    return {getOptionInt(window, "ClientWidth", 640), getOptionInt(window, "ClientHeight", 480)};
}

lumo::core::WindowSize getInitialClientSize(const SecReader& reader) {
    if (const auto stored = readMainWindowClientSize(reader)) return *stored;
    return getDefaultClientSize(reader);
}

std::optional<lumo::core::WindowPoint> readMainWindowPosition(const SecReader& reader, std::int32_t width,
                                                              std::int32_t height,
                                                              const lumo::core::MonitorLayout& layout) {
    // When the layout says positions do not apply, there is no position and the settings are not
    // opened.
    if (!layout.positionsApply) return std::nullopt;
    AppSettingsReader settings(reader);
    if (!settings.isOpen() || !settings.hasValue(kPosX) || !settings.hasValue(kPosY)) return std::nullopt;
    // Wide arithmetic: stored values are whatever the file says.
    const std::int64_t x = settings.readInt(kPosX, 0);
    const std::int64_t y = settings.readInt(kPosY, 0);
    const std::int64_t fx = layout.frameX;
    const std::int64_t fy = layout.frameY;
    // A caption height of zero or less counts as one pixel, so the caption strip is never an empty
    // rectangle.
    const std::int64_t c = std::max<std::int32_t>(layout.caption, 1);
    const auto clamp = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    // The strip spans the client width from the frame offset and is c high. For x=100, y=50, frame
    // 8 x 31, width 640 and caption 23, it runs from 108,81 to 748,104; clamping keeps huge stored
    // values inside int32.
    const lumo::core::MonitorRect caption{clamp(x + fx), clamp(y + fy), clamp(x + fx + width), clamp(y + fy + c)};
    const std::int64_t centreX = x + fx + width / 2;
    // The centre lies below the caption: with the numbers above and a height of 480, it is
    // 428,344.
    const std::int64_t centreY = y + fy + c + height / 2;
    if (!layout.touchesMonitor(caption) || !layout.onMonitor(clamp(centreX), clamp(centreY))) return std::nullopt;
    return lumo::core::WindowPoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

bool readMainWindowMaximized(const SecReader& reader) {
    AppSettingsReader settings(reader);
    // A missing value counts as not maximised.
    return settings.hasValue(kMaximized) && settings.readBool(kMaximized, false);
}

void saveMainWindowPlacement(const SecReader& reader, lumo::core::Window* window) {
    if (!window) return;
    // All four window values are read before the writer is opened.
    const lumo::core::WindowPoint position = window->getNormalPosition();
    const lumo::core::WindowSize size = window->getNormalClientSize();
    const bool resizable = window->isResizable();
    const bool maximized = window->isMaximized();
    AppSettingsWriter settings(reader);
    if (!settings.isOpen()) return;
    // One replacement of the file: a placement cut short by a kill would
    // otherwise mix this run's values with the last one's.
    settings.beginBatch();
    // All six values go into the batch begun above, so they are written together when finish runs.
    settings.writeInt(kPosX, position.x);
    settings.writeInt(kPosY, position.y);
    settings.writeInt(kSizeX, size.width);
    settings.writeInt(kSizeY, size.height);
    settings.writeBool(kResizable, resizable);
    settings.writeBool(kMaximized, maximized);
    settings.finish(reader);
}

}  // namespace tov
