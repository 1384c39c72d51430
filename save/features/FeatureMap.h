#pragma once
// The scenario's optional content features from its option "Features": per
// id the files and image resources the feature needs and a description for
// the player. A feature is available when every file exists in the
// scenario's folder and every image loads; that is tested once per feature
// and kept, so a feature installed while the game runs counts only after a
// restart.
//
// "Features" is a list of maps with "Id" (string; an element without it is
// left out), "Desc" (string), "Images" (resource references; one that names
// no resource is left out) and "Files" (strings). Other elements and values
// of other kinds are ignored; an id listed twice keeps its first entry.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "save/features/FeatureIdSet.h"

namespace tov {

class SecReader;

class FeatureMap {
public:
    struct Entry {
        std::set<std::u16string> files;
        std::set<std::int32_t> images;
        std::u16string desc;
        bool tested = false;
        bool available = false;

        // Files first, then images; the first missing one ends the test.
        bool isAvailable(const SecReader& reader);
    };

    // From the reader's "Features" option; empty without one.
    static std::shared_ptr<FeatureMap> create(const SecReader& reader);

    // False without a reader and for an id that is not listed.
    bool isFeatureAvailable(const std::u16string& id, const SecReader* reader);
    // Every id listed and available; true for an empty set.
    bool areAllAvailable(const FeatureIdSet& ids, const SecReader* reader);
    // Empty for an id that is not listed.
    std::u16string getFeatureDesc(const std::u16string& id) const;

    const std::map<std::u16string, Entry>& entries() const { return entries_; }

private:
    std::map<std::u16string, Entry> entries_;
};

}  // namespace tov
