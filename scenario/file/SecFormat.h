#pragma once
// Constants of the compiled scenario file shared by the reader and the test
// writer: magics, version, chunk tags and the limits a reader enforces.

#include <cstdint>
#include <string_view>

#include "platform/io/LittleEndian.h"

namespace tov {

using lumo::io::makeTag;

inline constexpr std::uint32_t kSecMagic = makeTag("SEC5");
inline constexpr std::uint32_t kSepMagic = makeTag("SEP5");
inline constexpr std::uint32_t kSecVersion = 110000;

inline constexpr std::uint32_t kTagChar = makeTag("CHAR");
inline constexpr std::uint32_t kTagOptions = makeTag("OPTN");
inline constexpr std::uint32_t kTagResources = makeTag("RES2");
inline constexpr std::uint32_t kTagRequiredFiles = makeTag("RTFC");
inline constexpr std::uint32_t kTagCode = makeTag("CODE");
inline constexpr std::uint32_t kTagTypes = makeTag("DTDE");
inline constexpr std::uint32_t kTagVariables = makeTag("VARI");
inline constexpr std::uint32_t kTagZones = makeTag("CZIT");
inline constexpr std::uint32_t kTagZoneAnchors = makeTag("CZPT");
inline constexpr std::uint32_t kTagNamedValues = makeTag("EXPL");
inline constexpr std::uint32_t kTagDspi = makeTag("DSPI");
inline constexpr std::uint32_t kTagEnd = makeTag("ENDS");

inline constexpr std::uint32_t kMaxChunkLength = 100000000;
inline constexpr std::uint32_t kMaxOptionString = 1048576;
inline constexpr std::uint32_t kMaxOptionBinary = 65536;
inline constexpr std::uint32_t kMaxRecordMembers = 134217727;
inline constexpr std::uint32_t kMaxDspiString = 1048576;
inline constexpr std::uint32_t kMaxDspiEntries = 1048576;
inline constexpr std::uint32_t kMaxDspiUnits = 1048576;
// The most bytes a value of one of the scenario's types may take, and the
// game and system variables together: far beyond what a game keeps, and an
// allocation any machine that runs one can make.
inline constexpr std::uint32_t kMaxScenarioValueBytes = 256u << 20;
// The refusal's message names the limit: "The variables take more than 256 MiB."
static_assert(kMaxScenarioValueBytes == 256u << 20);

// Option node kinds as stored.
enum OptionKind : std::uint8_t {
    kOptionMap = 0,
    kOptionTuple = 1,
    kOptionInteger = 2,
    kOptionString = 3,
    kOptionLabel = 4,
    kOptionResource = 5,
    kOptionBinary = 6,
};

// Type node forms as stored in the type-definition chunk.
enum TypeNodeForm : std::uint8_t {
    kTypeNodePrimitive = 0,
    kTypeNodeArray = 1,
    kTypeNodeRecord = 3,
    kTypeNodeReference = 255,
};
inline constexpr std::uint8_t kMaxPrimitiveKind = 8;

// Bit 0 of an anchor block's flags: offsets are stored in 16 bits.
inline constexpr std::uint32_t kAnchorOffsets16 = 1;

// The code pages a scenario may declare.
constexpr bool checkCodePage(std::uint32_t codePage) {
    return codePage == 0 || codePage == 932 || codePage == 950 || codePage == 1200 || codePage == 12000 ||
           codePage == 65001;
}

}  // namespace tov
