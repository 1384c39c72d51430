#pragma once
// Cursors through SDL. Each shape and each resource is loaded once and kept,
// a failure included, until the object goes; SDL frees whatever is left
// when its video subsystem shuts down first.

#include <SDL.h>

#include <map>
#include <memory>
#include <string>

#include "platform/core/WindowCursor.h"

namespace lumo::core {

class CursorSdl final : public Cursor {
public:
    explicit CursorSdl(SDL_Cursor* cursor) : cursor_(cursor) {}
    ~CursorSdl() override;
    CursorSdl(const CursorSdl&) = delete;
    CursorSdl& operator=(const CursorSdl&) = delete;

    SDL_Cursor* sdl() const { return cursor_; }

private:
    SDL_Cursor* cursor_;
};

class WindowCursorSdl final : public WindowCursorImpl {
public:
    // SDL has no help shape: kHelp gives null.
    const Cursor* loadSystemCursor(SystemCursor shape) override;
    const Cursor* loadResourceCursor(std::string_view name) override;
    void setCursor(const Cursor* cursor) override;

private:
    std::map<SystemCursor, std::unique_ptr<CursorSdl>> systemCursors_;
    // By lower-case name, as resources are found.
    std::map<std::string, std::unique_ptr<CursorSdl>> resourceCursors_;
};

}  // namespace lumo::core
