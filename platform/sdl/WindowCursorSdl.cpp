/*
 * Creates SDL cursors and caches them per shape or per lower-cased resource name, storing null for
 * a failure so it is not retried. Shapes map onto SDL's built-in cursors; resource cursors are BMP
 * files whose header's reserved words carry the hot spot. Setting a null or foreign cursor falls
 * back to SDL's default cursor, and each step is skipped while SDL video is down.
 */
#include "platform/sdl/WindowCursorSdl.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/core/ResourceTable.h"
#include "platform/io/LittleEndian.h"
#include "platform/log/Log.h"
#include "platform/text/Utf8.h"

namespace lumo::core {
namespace {

// The BMP file header: 'BM', the file size, two reserved 16-bit words at offsets 6 and 8, and the
// pixel offset.
constexpr std::size_t kBmpFileHeaderSize = 14;

std::optional<SDL_SystemCursor> sdlShape(SystemCursor shape) {
    switch (shape) {
        case SystemCursor::kArrow: return SDL_SYSTEM_CURSOR_ARROW;
        case SystemCursor::kCross: return SDL_SYSTEM_CURSOR_CROSSHAIR;
        case SystemCursor::kHand: return SDL_SYSTEM_CURSOR_HAND;
        case SystemCursor::kIBeam: return SDL_SYSTEM_CURSOR_IBEAM;
        case SystemCursor::kWait: return SDL_SYSTEM_CURSOR_WAIT;
        case SystemCursor::kHelp: return std::nullopt;
        case SystemCursor::kSizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
        case SystemCursor::kSizeNeSw: return SDL_SYSTEM_CURSOR_SIZENESW;
        case SystemCursor::kSizeNS: return SDL_SYSTEM_CURSOR_SIZENS;
        case SystemCursor::kSizeNwSe: return SDL_SYSTEM_CURSOR_SIZENWSE;
        case SystemCursor::kSizeWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    }
    // Reached only for a value outside the enumeration.
    return std::nullopt;
}

bool videoIsUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

void logRefused(std::string_view name, const char* why) {
    log::write(log::kLevelWarning, u"The cursor %S cannot be used: %S", std::string(name).c_str(), why);
}

// A colour cursor from a BMP resource whose file header's reserved words hold
// the hot spot; null, logged, when the file or the hot spot is unusable.
SDL_Cursor* createResourceCursor(std::string_view name) {
    // A missing resource gives null without a log entry.
    const auto data = findResource("CURSOR", name);
    if (!data) return nullptr;
    // The length must also fit the int that SDL_RWFromConstMem takes.
    if (data->size() < kBmpFileHeaderSize || (*data)[0] != 'B' || (*data)[1] != 'M' ||
        data->size() > static_cast<std::size_t>(INT32_MAX)) {
        logRefused(name, "not a BMP file");
        return nullptr;
    }
    // Both values are read as unsigned 16-bit numbers, so the hot spot is never negative and only
    // the upper bounds need testing below.
    const int hotX = io::readU16Le(data->data() + 6);
    const int hotY = io::readU16Le(data->data() + 8);
    SDL_RWops* rw = SDL_RWFromConstMem(data->data(), static_cast<int>(data->size()));
    // The 1 passed to SDL_LoadBMP_RW makes it close the stream whether or not loading succeeds.
    SDL_Surface* surface = rw ? SDL_LoadBMP_RW(rw, 1) : nullptr;
    if (!surface) {
        logRefused(name, SDL_GetError());
        return nullptr;
    }
    SDL_Cursor* cursor = nullptr;
    // For a 32x32 picture, a hot spot of (31, 0) is accepted and (32, 0) is refused.
    if (hotX >= surface->w || hotY >= surface->h) logRefused(name, "the hot spot lies outside the picture");
    // The headless drivers have no cursors at all: no fault of the file.
    else if (!(cursor = SDL_CreateColorCursor(surface, hotX, hotY)))
        log::write(log::kLevelInformation, u"The cursor %S was not made: %S", std::string(name).c_str(), SDL_GetError());
    // The surface is freed on every path that loaded it, whether or not a cursor was made.
    SDL_FreeSurface(surface);
    return cursor;
}

// Only ASCII capitals are lowered; the bytes of other UTF-8 characters pass through unchanged.
std::string lowerCase(std::string_view name) {
    std::string out(name);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

}  // namespace

CursorSdl::~CursorSdl() {
    // After SDL's video shut down, SDL has freed every cursor itself.
    if (cursor_ && videoIsUp()) SDL_FreeCursor(cursor_);
}

const Cursor* WindowCursorSdl::loadSystemCursor(SystemCursor shape) {
    auto found = systemCursors_.find(shape);
    if (found == systemCursors_.end()) {
        const std::optional<SDL_SystemCursor> sdl = sdlShape(shape);
        SDL_Cursor* cursor = sdl && videoIsUp() ? SDL_CreateSystemCursor(*sdl) : nullptr;
        // A failed or unsupported shape is stored as null as well, so later calls return null
        // without asking SDL again.
        found = systemCursors_.emplace(shape, cursor ? std::make_unique<CursorSdl>(cursor) : nullptr).first;
    }
    return found->second.get();
}

const Cursor* WindowCursorSdl::loadResourceCursor(std::string_view name) {
    // Names that differ only in case share one entry, and the resource is looked up under the
    // first spelling asked for.
    const std::string key = lowerCase(name);
    auto found = resourceCursors_.find(key);
    if (found == resourceCursors_.end()) {
        SDL_Cursor* cursor = videoIsUp() ? createResourceCursor(name) : nullptr;
        found = resourceCursors_.emplace(key, cursor ? std::make_unique<CursorSdl>(cursor) : nullptr).first;
    }
    return found->second.get();
}

void WindowCursorSdl::setCursor(const Cursor* cursor) {
    if (!videoIsUp()) return;
    const auto* own = dynamic_cast<const CursorSdl*>(cursor);
    // A null cursor, or one from another implementation, restores SDL's default cursor.
    SDL_Cursor* target = own ? own->sdl() : SDL_GetDefaultCursor();
    if (target) SDL_SetCursor(target);
}

// The platform's attachment of every window is the SDL one.
WindowCursor::WindowCursor(Window&) : impl_(std::make_unique<WindowCursorSdl>()) {}

WindowCursor::~WindowCursor() = default;

}  // namespace lumo::core
