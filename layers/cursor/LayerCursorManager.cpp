/*
 * Chooses and shows the mouse cursor from three things: a map of layer ids to cursor numbers, an
 * optional override number and an enable switch. Cursor numbers are loaded on demand into a cache,
 * and a number that failed to load falls back to the base cursor when it is looked up. A raw mouse
 * move posts one deferred event, which takes the screen input's hover component, finds its layer
 * id through the layer manager and shows the matching cursor. Changes to the assignments choose
 * again at the last pointer position. The state is saved and loaded as a tagged record.
 */
#include "layers/cursor/LayerCursorManager.h"

#include <cstdio>
#include <string>
#include <vector>

#include "layers/manager/LayerManager.h"
#include "platform/core/EventMessage.h"
#include "platform/core/Window.h"
#include "platform/core/WindowCursor.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "screen/compo/ScreenInputComponent.h"

namespace tov {
namespace {

using lumo::core::SystemCursor;

constexpr std::int32_t kLastSystemNumber = 10;

}  // namespace

LayerCursorManager::LayerCursorManager(std::shared_ptr<lumo::core::Window> window,
                                       lumo::imagecompo::ScreenInputComponent& screenInput, LayerManager& layers)
    : window_(std::move(window)), screenInput_(screenInput), layers_(layers) {
    // Without a window or its cursor attachment, cursors_ stays null and so does every handle set
    // below.
    if (window_) cursors_ = window_->findAttachment<lumo::core::WindowCursor>();
    if (cursors_) {
        arrow_ = cursors_->loadSystemCursor(SystemCursor::kArrow);
        default_ = cursors_->loadResourceCursor("ID_CURSOR_DEFAULT");
    }
    // A missing resource default falls back to the arrow, which may itself be null.
    if (!default_) default_ = arrow_;
    loadCursor(0);
    // Number 0 is loaded before the base is set; base_ is still null here, so a failed load of 0
    // leaves the base null.
    base_ = loadedOrBase(0);
    current_ = default_;
    // listening_ records whether the listener was added, so the destructor removes only what was
    // added.
    if (window_ && window_->getImpl()) listening_ = window_->getImpl()->addRawListener(this);
}

LayerCursorManager::~LayerCursorManager() {
    if (listening_ && window_ && window_->getImpl()) window_->getImpl()->removeRawListener(this);
}

void LayerCursorManager::loadCursor(std::int32_t number) {
    // Cached numbers are not loaded again, while failed loads are not cached and so are retried on
    // their next use.
    if (number < 0 || number >= kLoadableNumbers || isLoaded(number) || !cursors_) return;
    char name[16];
    // Two-digit names: number 7 gives "ID_CURSOR_07".
    std::snprintf(name, sizeof name, "ID_CURSOR_%02d", static_cast<int>(number));
    CursorHandle cursor = cursors_->loadResourceCursor(name);
    // Only numbers up to 10 fall back to a system shape, cast straight from the number.
    if (!cursor && number <= kLastSystemNumber) {
        const auto shape = static_cast<SystemCursor>(number);
        cursor = cursors_->loadSystemCursor(shape);
        if (!cursor && shape == SystemCursor::kHand) cursor = cursors_->loadResourceCursor("ID_CURSOR_HAND");
    }
    if (cursor) loaded_.emplace(number, cursor);
}

LayerCursorManager::CursorHandle LayerCursorManager::loadedOrBase(std::int32_t number) const {
    const auto found = loaded_.find(number);
    return found != loaded_.end() ? found->second : base_;
}

LayerCursorManager::CursorHandle LayerCursorManager::cursorForComponent(
    const lumo::imagecompo::Component* component) const {
    // No component, or a component that belongs to no layer, shows the default cursor; the
    // override applies only over layers.
    if (!component) return default_;
    const std::optional<std::int32_t> id = layers_.findIdByComponent(component);
    if (!id) return default_;
    // The override wins over every entry.
    if (override_) return loadedOrBase(overrideNumber_);
    const auto entry = entries_.find(*id);
    // A layer with no entry shows the base cursor.
    return entry != entries_.end() ? loadedOrBase(entry->second) : base_;
}

void LayerCursorManager::show(CursorHandle cursor) {
    current_ = cursor;
    if (cursors_) cursors_->setCursor(cursor);
}

void LayerCursorManager::updateCursorAt(std::int32_t x, std::int32_t y) {
    if (!enabled_) {
        show(arrow_);
        return;
    }
    show(cursorForComponent(screenInput_.hitTest(x, y, 0).component));
}

void LayerCursorManager::updateCursor() {
    const lumo::imagecompo::Point at = screenInput_.getLastMousePosition();
    updateCursorAt(at.x, at.y);
}

void LayerCursorManager::setEnabled(bool on) {
    // An unchanged switch does not choose the cursor again.
    if (on == enabled_) return;
    enabled_ = on;
    updateCursor();
}

// ---- Assignments ----

bool LayerCursorManager::assignCursor(std::int32_t id, std::int32_t number) {
    if (entries_.size() >= kMaxEntries) return false;
    // The number is stored even when it fails to load; it then shows the base cursor until a later
    // load succeeds.
    loadCursor(number);
    entries_[id] = number;
    updateCursor();
    return true;
}

std::size_t LayerCursorManager::assignCursorRange(std::int32_t first, std::int32_t last, std::int32_t number) {
    // Walks the entries already in the range and the gaps between them, never
    // the integers of a gap beyond what the map can still take.
    std::size_t changed = 0;
    // id is 64-bit, so stepping past last = INT32_MAX ends the loop instead of overflowing.
    // Example: entries {5}, first 3, last 6: ids 3 and 4 are added, 5 is replaced, 6 is added, and
    // changed is 4.
    std::int64_t id = first;
    while (id <= last && entries_.size() < kMaxEntries) {
        auto next = entries_.lower_bound(static_cast<std::int32_t>(id));
        const std::int64_t gapEnd = next == entries_.end() || next->first > last ? last : std::int64_t{next->first} - 1;
        for (; id <= gapEnd && entries_.size() < kMaxEntries; ++id, ++changed)
            entries_.emplace_hint(next, static_cast<std::int32_t>(id), number);
        // Reaching past this check means id equals next's key, so that existing entry is replaced
        // in place; a full map stops replacements too.
        if (id > last || entries_.size() >= kMaxEntries) break;
        next->second = number;
        ++id;
        ++changed;
    }
    // With nothing changed (first > last, or a full map) nothing is loaded and the cursor is not
    // chosen again.
    if (changed != 0) {
        loadCursor(number);
        updateCursor();
    }
    return changed;
}

void LayerCursorManager::removeCursor(std::int32_t id) {
    entries_.erase(id);
    updateCursor();
}

void LayerCursorManager::removeCursorRange(std::int32_t first, std::int32_t last) {
    // With first > last nothing is erased, but the cursor is still chosen again.
    if (first <= last) entries_.erase(entries_.lower_bound(first), entries_.upper_bound(last));
    updateCursor();
}

void LayerCursorManager::setOverride(std::int32_t number) {
    loadCursor(number);
    override_ = true;
    overrideNumber_ = number;
    updateCursor();
}

void LayerCursorManager::clearAssignments() {
    // This does not choose the cursor again; clearAll and load do that afterwards.
    override_ = false;
    overrideNumber_ = 0;
    entries_.clear();
}

void LayerCursorManager::clearAll() {
    clearAssignments();
    updateCursor();
}

std::optional<std::int32_t> LayerCursorManager::layerCursor(std::int32_t id) const {
    const auto found = entries_.find(id);
    if (found == entries_.end()) return std::nullopt;
    return found->second;
}

// ---- Raw window messages ----

void LayerCursorManager::onDetached() {
    listening_ = false;
    window_.reset();
}

LRESULT LayerCursorManager::onRawMessage(lumo::core::WindowSdlRaw*, std::uint32_t message, WPARAM, LPARAM,
                                         bool& handled) {
    handled = false;
    // Only one follow-up is queued at a time, so further moves before it runs add nothing; handled
    // stays false, so the message goes on.
    if (message == WM_MOUSEMOVE && enabled_ && !movePending_) {
        movePending_ = true;
        lumo::core::postEvent(this, &LayerCursorManager::onPointerMoved, PointerMoved{});
    }
    return 0;
}

void LayerCursorManager::onPointerMoved(const PointerMoved&) {
    movePending_ = false;
    // If layer cursors were switched off between the post and the run, the cursor stays as
    // setEnabled showed it.
    if (enabled_) show(cursorForComponent(screenInput_.getHoverComponent()));
}

// ---- Saved record ----

bool LayerCursorManager::reset() {
    clearAll();
    return true;
}

void LayerCursorManager::save(lumo::io::OutputStream& out) {
    writeRecordTag(out, "LyCM");
    writeRecordTag(out, "LxCM");
    // The override flag is written as a single byte.
    out.write(override_ ? 1 : 0);
    // An override that can show no cursor of its own shows the base cursor,
    // as 0 does; it is written as 0 so that the record can be loaded again.
    const bool loadable = overrideNumber_ >= 0 && overrideNumber_ < kLoadableNumbers;
    lumo::io::writeInt32(out, override_ && !loadable ? 0 : overrideNumber_);
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(entries_.size()));
    for (const auto& [id, number] : entries_) {
        lumo::io::writeInt32(out, id);
        lumo::io::writeInt32(out, number);
    }
}

bool LayerCursorManager::load(lumo::io::InputStream& in) {
    if (!readRecordTag(in, "LyCM") || !readRecordTag(in, "LxCM")) return false;
    const int flag = in.read();
    // A stream that ends before the flag byte throws; invalid values further on return false
    // instead.
    if (flag < 0) lumo::io::throwIOFormatException();
    const std::int32_t number = lumo::io::readInt32(in);
    // A bad override number is rejected only when the flag is set, matching save, which writes 0
    // in that case.
    if (flag != 0 && (number < 0 || number >= kLoadableNumbers)) return false;
    const std::uint32_t count = lumo::io::readUInt32(in);
    if (count > kMaxEntries) return false;
    // All entries are read before any state changes, so a throw part way through leaves the
    // current assignments as they were.
    std::vector<std::pair<std::int32_t, std::int32_t>> read;
    read.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int32_t id = lumo::io::readInt32(in);
        read.emplace_back(id, lumo::io::readInt32(in));
    }
    clearAssignments();
    override_ = flag != 0;
    overrideNumber_ = number;
    if (override_) loadCursor(number);
    for (const auto& [id, cursor] : read) {
        loadCursor(cursor);
        // emplace keeps the first of any duplicate ids in the record.
        entries_.emplace(id, cursor);
    }
    updateCursor();
    return true;
}

}  // namespace tov
