#pragma once
// Fonts named by the scenario's own ids ("virtual" names): each id maps to the
// face the player chose, else to the scenario's default face. Listeners hear
// of every change through the message queue. Main thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ActionListener.h"

namespace tov {

class VirtualFontNameTable {
public:
    enum Flags : std::int32_t { kFixed = 1, kVariable = 2 };

    struct Entry {
        std::u16string id;
        std::u16string title;
        std::int32_t flags = 0;
        std::u16string defaultFace;
        std::u16string userFace;  // empty until the player chooses
    };

    // The first entry for an id stays.
    void addEntry(const std::u16string& id, const std::u16string& title, std::int32_t flags,
                  const std::u16string& defaultFace);
    // The chosen face, else the default one; an unknown id is returned as it is.
    std::u16string getFontName(const std::u16string& id) const;
    std::u16string getTitle(const std::u16string& id) const;
    std::int32_t getFlags(const std::u16string& id) const;
    // Unknown ids are ignored; listeners hear of it even when the face is the same.
    void setFontName(const std::u16string& id, const std::u16string& face);

    void addChangeListener(lumo::core::ChangeListener* listener);
    void removeChangeListener(lumo::core::ChangeListener* listener);

private:
    void fireChanged() const;

    std::map<std::u16string, Entry> entries_;
    lumo::core::ChangeListenerVector listeners_;
};

// One element of the scenario's "VirtualFontMappings":
// id ":" title ":" flags ":" face, where flags is empty, "FIXED", "VARIABLE" or
// both joined by "+". Missing trailing fields are empty; text after a fourth ":"
// is ignored. nullopt when the flags do not parse.
std::optional<VirtualFontNameTable::Entry> parseVirtualFontMapping(const std::u16string& text);

}  // namespace tov
