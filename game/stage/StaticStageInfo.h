#pragma once
// What the scenario declares once about its pictures and characters, as
// opposed to the actors of one game: the layer id an actor name should use,
// which actor a picture shows (by a name pattern on the picture's resource
// name), the geometry of pictures, the default actor and the default point.
//
// A holder of the persistent system data, so it survives a new game. Its
// record "StSI": the tag; a u32 count of ids, each a name (u32 count of
// UTF-16 units and the units) and an int32 id, in name order; a u32 count of
// name patterns, each the pattern (u32 byte length and bytes) and the actor
// name; a u32 count of image infos, each an "AcII" record; the default name;
// the default x and y (int32). No version word.
//
// Lookups by resource name take the first entry, in the order of adding,
// whose pattern matches the whole name.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/stage/ActorImageInfo.h"
#include "game/stage/ActorNamePattern.h"
#include "scenario/exec/ContextHolder.h"
#include "screen/compo/Point.h"

namespace tov5stage {

class StaticStageInfo : public tov::ContextHolder {
public:
    static constexpr std::uint32_t kTag = 0x49537453;  // "StSI"
    // Longest name or pattern a record may hold, in units or bytes.
    static constexpr std::uint32_t kMaxStringLength = 1048576;
    // The actor used when a request names none, until the scenario sets one.
    static constexpr std::u16string_view kInitialDefaultName = u"\u540D\u7121\u3057";

    using IdMap = std::map<std::u16string, std::int32_t, std::less<>>;

    // The default point returns to initialPoint on every reset.
    explicit StaticStageInfo(lumo::imagecompo::Point initialPoint);

    // ---- Layer ids by actor name ----
    // Replaces an entry of the name.
    void setLayerId(std::u16string name, std::int32_t id);
    std::optional<std::int32_t> layerIdFor(std::u16string_view name) const;
    const IdMap& idMap() const { return idMap_; }

    // ---- Name patterns and picture geometry ----
    // Both return false, log at level 2 and add nothing when the pattern is
    // no valid regular expression.
    bool addNamePattern(std::string pattern, std::u16string actorName);
    // The anchor as given; the rows go in one by one through
    // ActorImageInfo::setRow.
    bool addImageInfo(std::string pattern, std::optional<lumo::imagecompo::Point> anchor,
                      std::span<const ActorImageRow> rows);
    const std::vector<ActorNamePattern>& namePatterns() const { return namePatterns_; }
    const std::vector<ActorImageInfo>& imageInfos() const { return imageInfos_; }
    // The first entry matching the whole name; null when none does.
    const ActorNamePattern* findNamePattern(std::string_view resourceName) const;
    const ActorImageInfo* findImageInfo(std::string_view resourceName) const;

    // ---- Defaults ----
    const std::u16string& defaultName() const { return defaultName_; }
    void setDefaultName(std::u16string name) { defaultName_ = std::move(name); }
    lumo::imagecompo::Point defaultPoint() const { return defaultPoint_; }
    void setDefaultX(std::int32_t x) { defaultPoint_.x = x; }
    void setDefaultY(std::int32_t y) { defaultPoint_.y = y; }
    lumo::imagecompo::Point initialPoint() const { return initialPoint_; }

    // ---- Saved record "StSI" ----
    // Empties the ids, patterns and infos; the default name and point return
    // to their initial values. Always true.
    bool reset() override;
    void save(lumo::io::OutputStream& out) override;
    // Resets, then reads the record; its contents replace the reset state
    // only once the whole record was read. A foreign tag, a string over the
    // limit, a pattern that is no valid regular expression and a short
    // record throw lumo::io::IOFormatException and leave the reset state.
    bool load(lumo::io::InputStream& in) override;

private:
    lumo::imagecompo::Point initialPoint_;
    IdMap idMap_;
    std::vector<ActorNamePattern> namePatterns_;
    std::vector<ActorImageInfo> imageInfos_;
    std::u16string defaultName_;
    lumo::imagecompo::Point defaultPoint_;
};

}  // namespace tov5stage
