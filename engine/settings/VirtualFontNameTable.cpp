/*
 * Keeps the scenario's virtual font ids in a map keyed by id and notifies listeners after each
 * addEntry or setFontName. Unknown ids fall back to the id itself, or to 0 for flags.
 * parseVirtualFontMapping cuts one mapping text into an Entry with readField, which splits at a
 * separator set while advancing a shared cursor.
 */
#include "engine/settings/VirtualFontNameTable.h"

#include <algorithm>
#include <string_view>

namespace tov {
namespace {

// Reads up to the first of the separators or the end; *found is the separator
// met, 0 at the end. The cursor moves past it.
std::u16string readField(std::u16string_view text, std::size_t& cursor, std::u16string_view separators,
                         char16_t* found) {
    // Clamping the start lets a cursor already at the end yield an empty field, so missing
    // trailing fields come out empty. For example, "a:b" yields "a" (cursor 2), then "b" (cursor
    // 3, found 0), then "".
    const std::size_t start = std::min(cursor, text.size());
    const std::size_t end = text.find_first_of(separators, start);
    if (end == std::u16string_view::npos) {
        *found = 0;
        cursor = text.size();
        return std::u16string(text.substr(start));
    }
    *found = text[end];
    cursor = end + 1;
    return std::u16string(text.substr(start, end - start));
}

}  // namespace

void VirtualFontNameTable::addEntry(const std::u16string& id, const std::u16string& title, std::int32_t flags,
                                    const std::u16string& defaultFace) {
    // try_emplace leaves an existing entry untouched, yet listeners are notified either way.
    entries_.try_emplace(id, Entry{id, title, flags, defaultFace, {}});
    fireChanged();
}

std::u16string VirtualFontNameTable::getFontName(const std::u16string& id) const {
    const auto it = entries_.find(id);
    if (it == entries_.end()) return id;
    return it->second.userFace.empty() ? it->second.defaultFace : it->second.userFace;
}

std::u16string VirtualFontNameTable::getTitle(const std::u16string& id) const {
    const auto it = entries_.find(id);
    return it == entries_.end() ? id : it->second.title;
}

std::int32_t VirtualFontNameTable::getFlags(const std::u16string& id) const {
    const auto it = entries_.find(id);
    return it == entries_.end() ? 0 : it->second.flags;
}

void VirtualFontNameTable::setFontName(const std::u16string& id, const std::u16string& face) {
    const auto it = entries_.find(id);
    if (it == entries_.end()) return;
    it->second.userFace = face;
    fireChanged();
}

void VirtualFontNameTable::addChangeListener(lumo::core::ChangeListener* listener) {
    // Null and already registered listeners are skipped, so each listener hears a change once.
    if (!listener || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
    listeners_.push_back(listener);
}

void VirtualFontNameTable::removeChangeListener(lumo::core::ChangeListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void VirtualFontNameTable::fireChanged() const {
    lumo::core::ChangeEvent event;
    event.source = this;
    listeners_.fireStateChanged(event);
}

std::optional<VirtualFontNameTable::Entry> parseVirtualFontMapping(const std::u16string& text) {
    VirtualFontNameTable::Entry entry;
    std::size_t cursor = 0;
    char16_t found = 0;
    entry.id = readField(text, cursor, u":", &found);
    entry.title = readField(text, cursor, u":", &found);
    for (;;) {
        const std::u16string token = readField(text, cursor, u":+", &found);
        // Each token ends at ':' or '+', and the loop continues only after a '+', so
        // "FIXED+VARIABLE" gives flags 3. An empty token passes only while no flag is set:
        // "id:t::face" parses, but "FIXED+" fails, as does any other word.
        if (token == u"FIXED") {
            entry.flags |= VirtualFontNameTable::kFixed;
        } else if (token == u"VARIABLE") {
            entry.flags |= VirtualFontNameTable::kVariable;
        } else if (!token.empty() || entry.flags != 0) {
            return std::nullopt;
        }
        if (found != u'+') break;
    }
    entry.defaultFace = readField(text, cursor, u":", &found);
    return entry;
}

}  // namespace tov
