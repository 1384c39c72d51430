/*
 * Builds in-memory scenarios whose options hold a count and a tuple of zone maps, for the
 * read-mark tests. scenarioWithZones turns each ZoneOption into a Name/IdLower/IdUpper map through
 * zoneEntry, then passes the list to scenarioWithZoneEntries, which accepts any option nodes as
 * entries. bytesOf copies what a byte output stream holds so it can be compared with an expected
 * record.
 */
#pragma once
// Scenarios held in memory that give the read marks their id count and zones,
// or their resource table.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/io/ByteArrayOutputStream.h"
#include "scenario/file/SecReader.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"

namespace readmarkstest {

using Bytes = std::vector<std::uint8_t>;
using velmarin::test::OptionNode;

// One zone as written into the options; zoneEntry copies lower and upper as given, so an empty or
// reversed range reaches the scenario unchanged.
struct ZoneOption {
    std::u16string name;
    std::int32_t lower;
    std::int32_t upper;
};

inline OptionNode zoneEntry(const ZoneOption& zone) {
    return OptionNode::map({{"Name", OptionNode::text(zone.name)},
                            {"IdLower", OptionNode::integer(zone.lower)},
                            {"IdUpper", OptionNode::integer(zone.upper)}});
}

// "CPM_COUNT" and "CPM_ZONES" made of the given entries.
inline std::unique_ptr<tov::SecReader> scenarioWithZoneEntries(std::int32_t count, std::vector<OptionNode> entries) {
    velmarin::test::ScenarioBuilder builder;
    builder.codePages(932, 932, 1200)
        .options(OptionNode::map(
            {{"CPM_COUNT", OptionNode::integer(count)}, {"CPM_ZONES", OptionNode::tuple(std::move(entries))}}))
        .code({26});
    return velmarin::test::scenarioInMemory(builder.build());
}

inline std::unique_ptr<tov::SecReader> scenarioWithZones(std::int32_t count, const std::vector<ZoneOption>& zones) {
    std::vector<OptionNode> entries;
    for (const ZoneOption& zone : zones) entries.push_back(zoneEntry(zone));
    return scenarioWithZoneEntries(count, std::move(entries));
}

// Copies exactly size() bytes starting at data(), so an empty stream gives an empty vector.
inline Bytes bytesOf(const lumo::io::ByteArrayOutputStream& out) { return Bytes(out.data(), out.data() + out.size()); }

}  // namespace readmarkstest
