#pragma once
// The mouse cursor of each layer id and one cursor that can stand in for all
// of them, chosen from the layer under the pointer.
//
// Cursor numbers 0 to 99 can be loaded: first from the program's resource
// "ID_CURSOR_nn", else 0 to 10 from the system's shapes (2, the hand, from
// "ID_CURSOR_HAND" where the system has none). A number that cannot be loaded
// shows the base cursor (number 0 as loaded at start) and is tried again at
// its next use. Outside every layer the pointer shows the default cursor
// ("ID_CURSOR_DEFAULT", else the arrow); with layer cursors switched off, the
// arrow everywhere.
//
// The pointer's own moves reach the manager as the window's raw mouse moves.
// The screen input hears the same move only after the manager, so the cursor
// is chosen once the move's queued follow-up runs, from the component the
// screen input then has under the pointer. Every change of the assignments,
// the override or the switch chooses it again at once at the last pointer
// position.
//
// Entries stay when their layer goes and apply again to a new layer of that
// id. Saved with the game as the record "LyCM".

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "platform/core/MessageListener.h"
#include "platform/core/WindowSdlRawListener.h"
#include "scenario/exec/ContextHolder.h"

namespace lumo::core {
class Cursor;
class Window;
class WindowCursor;
}  // namespace lumo::core
namespace lumo::imagecompo {
class Component;
class ScreenInputComponent;
}  // namespace lumo::imagecompo

namespace tov {

class LayerManager;

class LayerCursorManager final : public lumo::core::WindowSdlRawListener,
                                 public ContextHolder,
                                 public lumo::core::MessageListener {
public:
    using CursorHandle = const lumo::core::Cursor*;

    static constexpr std::size_t kMaxEntries = 65535;
    static constexpr std::int32_t kLoadableNumbers = 100;

    // The cursors come from the window's "WindowCursor" attachment; without a
    // window or one, every cursor is null (the system's default). The screen
    // input and the layer manager must outlive the manager.
    LayerCursorManager(std::shared_ptr<lumo::core::Window> window, lumo::imagecompo::ScreenInputComponent& screenInput,
                       LayerManager& layers);
    ~LayerCursorManager() override;
    LayerCursorManager(const LayerCursorManager&) = delete;
    LayerCursorManager& operator=(const LayerCursorManager&) = delete;

    // Nothing for a number outside 0 to 99 or one already loaded.
    void loadCursor(std::int32_t number);
    bool isLoaded(std::int32_t number) const { return loaded_.count(number) != 0; }
    CursorHandle cursorForComponent(const lumo::imagecompo::Component* component) const;
    // Chooses the cursor at a point of the screen input and shows it.
    void updateCursorAt(std::int32_t x, std::int32_t y);
    // At the screen input's last pointer position.
    void updateCursor();

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on);

    // ---- Assignments (each chooses the cursor again) ----
    // False, changing nothing, once the map holds kMaxEntries entries, even
    // for an id it holds; a number of 0 or more is loaded.
    bool assignCursor(std::int32_t id, std::int32_t number);
    // As assigning each id from first to last in turn; the entries added or
    // replaced.
    std::size_t assignCursorRange(std::int32_t first, std::int32_t last, std::int32_t number);
    void removeCursor(std::int32_t id);
    void removeCursorRange(std::int32_t first, std::int32_t last);
    // A number of 0 or more is loaded.
    void setOverride(std::int32_t number);
    // The override and every entry.
    void clearAll();

    std::optional<std::int32_t> layerCursor(std::int32_t id) const;
    std::size_t entryCount() const { return entries_.size(); }
    bool hasOverride() const { return override_; }
    std::int32_t overrideNumber() const { return overrideNumber_; }
    CursorHandle currentCursor() const { return current_; }
    CursorHandle arrowCursor() const { return arrow_; }
    CursorHandle defaultCursor() const { return default_; }
    CursorHandle baseCursor() const { return base_; }

    // ---- Raw window messages ----
    void onDetached() override;
    LRESULT onRawMessage(lumo::core::WindowSdlRaw* window, std::uint32_t message, WPARAM wParam, LPARAM lParam,
                         bool& handled) override;

    // ---- Saved record ----
    bool reset() override;
    void save(lumo::io::OutputStream& out) override;
    bool load(lumo::io::InputStream& in) override;

private:
    struct PointerMoved {};
    void onPointerMoved(const PointerMoved&);
    void show(CursorHandle cursor);
    CursorHandle loadedOrBase(std::int32_t number) const;
    void clearAssignments();

    std::shared_ptr<lumo::core::Window> window_;
    std::shared_ptr<lumo::core::WindowCursor> cursors_;
    bool listening_ = false;
    lumo::imagecompo::ScreenInputComponent& screenInput_;
    LayerManager& layers_;
    bool enabled_ = true;
    CursorHandle arrow_ = nullptr;
    CursorHandle default_ = nullptr;
    CursorHandle base_ = nullptr;
    CursorHandle current_ = nullptr;
    std::map<std::int32_t, std::int32_t> entries_;
    bool override_ = false;
    std::int32_t overrideNumber_ = 0;
    std::map<std::int32_t, CursorHandle> loaded_;
    bool movePending_ = false;
};

}  // namespace tov
