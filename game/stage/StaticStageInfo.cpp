/*
 * Keeps the scenario-wide stage data: layer ids by actor name in a name-sorted map, compiled name
 * patterns and image infos in the order they were added, and the default actor name and point.
 * Adding a pattern compiles it first and keeps its source text, because save writes only the text
 * and load compiles it again. Lookups scan a list from the front, so an earlier entry shadows a
 * later one that matches the same name. Load resets first and commits what it read only after the
 * whole record was parsed.
 */
#include "game/stage/StaticStageInfo.h"

#include <algorithm>

#include "platform/io/StreamReadWrite.h"
#include "platform/log/Log.h"

namespace tov5stage {
namespace {

// A linear scan: the result is the first entry in list order whose matches() accepts the name, or
// null for an empty list or no match.
template <class Entry>
const Entry* findFirstMatch(const std::vector<Entry>& entries, std::string_view resourceName) {
    const auto it =
        std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.matches(resourceName); });
    return it == entries.end() ? nullptr : &*it;
}

void logInvalidPattern(const std::string& pattern) {
    lumo::log::write(2, u"Stage: ignored the name pattern \"%S\", which is no valid regular expression.",
                     pattern.c_str());
}

}  // namespace

// Calling reset here sets the default name and point by the same code as every later reset, so
// both start from initialPoint and kInitialDefaultName.
StaticStageInfo::StaticStageInfo(lumo::imagecompo::Point initialPoint) : initialPoint_(initialPoint) { reset(); }

void StaticStageInfo::setLayerId(std::u16string name, std::int32_t id) { idMap_.insert_or_assign(std::move(name), id); }

std::optional<std::int32_t> StaticStageInfo::layerIdFor(std::u16string_view name) const {
    const auto it = idMap_.find(name);
    if (it == idMap_.end()) return std::nullopt;
    return it->second;
}

bool StaticStageInfo::addNamePattern(std::string pattern, std::u16string actorName) {
    auto regex = NameRegex::compile(pattern);
    if (!regex) {
        logInvalidPattern(pattern);
        return false;
    }
    namePatterns_.push_back(ActorNamePattern{std::move(pattern), std::move(*regex), std::move(actorName)});
    return true;
}

bool StaticStageInfo::addImageInfo(std::string pattern, std::optional<lumo::imagecompo::Point> anchor,
                                   std::span<const ActorImageRow> rows) {
    ActorImageInfo info;
    // The pattern is checked before the anchor and rows are applied, so a rejected pattern leaves
    // no partly filled entry behind.
    if (!info.setPattern(pattern)) {
        logInvalidPattern(pattern);
        return false;
    }
    info.setAnchor(anchor);
    for (const ActorImageRow& row : rows) info.setRow(row);
    imageInfos_.push_back(std::move(info));
    return true;
}

const ActorNamePattern* StaticStageInfo::findNamePattern(std::string_view resourceName) const {
    return findFirstMatch(namePatterns_, resourceName);
}

const ActorImageInfo* StaticStageInfo::findImageInfo(std::string_view resourceName) const {
    return findFirstMatch(imageInfos_, resourceName);
}

bool StaticStageInfo::reset() {
    idMap_.clear();
    namePatterns_.clear();
    imageInfos_.clear();
    defaultName_ = kInitialDefaultName;
    defaultPoint_ = initialPoint_;
    return true;
}

// The write order must stay exactly that of load; the ids come out in the map's name order, not
// the order they were set.
void StaticStageInfo::save(lumo::io::OutputStream& out) {
    tov::writeRecordTag(out, "StSI");
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(idMap_.size()));
    for (const auto& [name, id] : idMap_) {
        lumo::io::writeWString(out, name);
        lumo::io::writeInt32(out, id);
    }
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(namePatterns_.size()));
    for (const ActorNamePattern& entry : namePatterns_) {
        lumo::io::writeString(out, entry.pattern);
        lumo::io::writeWString(out, entry.actorName);
    }
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(imageInfos_.size()));
    for (const ActorImageInfo& info : imageInfos_) info.write(out);
    lumo::io::writeWString(out, defaultName_);
    lumo::io::writeInt32(out, defaultPoint_.x);
    lumo::io::writeInt32(out, defaultPoint_.y);
}

bool StaticStageInfo::load(lumo::io::InputStream& in) {
    reset();
    if (!tov::readRecordTag(in, "StSI")) lumo::io::throwIOFormatException();
    // Everything is read into locals first: a damaged record leaves the reset state.
    IdMap ids;
    for (std::uint32_t n = lumo::io::readUInt32(in); n > 0; --n) {
        std::u16string name = lumo::io::readWString(in, kMaxStringLength);
        const std::int32_t id = lumo::io::readInt32(in);
        // emplace keeps the first id when a record repeats a name, whereas setLayerId keeps the
        // last one given.
        ids.emplace(std::move(name), id);
    }
    std::vector<ActorNamePattern> patterns;
    for (std::uint32_t n = lumo::io::readUInt32(in); n > 0; --n) {
        std::string pattern = lumo::io::readString(in, kMaxStringLength);
        auto regex = NameRegex::compile(pattern);
        // Unlike addNamePattern, which logs and skips a bad pattern, a pattern that fails to
        // compile here aborts the whole load.
        if (!regex) lumo::io::throwIOFormatException();
        patterns.push_back(ActorNamePattern{std::move(pattern), std::move(*regex),
                                            lumo::io::readWString(in, kMaxStringLength)});
    }
    std::vector<ActorImageInfo> infos;
    for (std::uint32_t n = lumo::io::readUInt32(in); n > 0; --n) {
        ActorImageInfo info;
        info.read(in);
        infos.push_back(std::move(info));
    }
    std::u16string name = lumo::io::readWString(in, kMaxStringLength);
    lumo::imagecompo::Point point;
    point.x = lumo::io::readInt32(in);
    point.y = lumo::io::readInt32(in);

    idMap_ = std::move(ids);
    namePatterns_ = std::move(patterns);
    imageInfos_ = std::move(infos);
    defaultName_ = std::move(name);
    defaultPoint_ = point;
    return true;
}

}  // namespace tov5stage
