#pragma once
// The set of feature ids a game depends on, and its stored form, used by the
// game's record and by the "Feat" summary item alike (little-endian):
//
//   count              uint32
//   per id, in order   length in UTF-16 units (uint32), the units, no terminator

#include <cstdint>
#include <limits>
#include <set>
#include <string>

#include "platform/io/InputStream.h"
#include "platform/io/OutputStream.h"

namespace tov {

// Ordered by code units.
using FeatureIdSet = std::set<std::u16string>;

// Longer ids are refused when read.
inline constexpr std::uint32_t kMaxFeatureIdUnits = 1048576;
// For a stream whose length is not known: its counts only bound the loop.
inline constexpr std::uint64_t kUnknownBytesLeft = std::numeric_limits<std::uint64_t>::max();

void writeFeatureIdSet(lumo::io::OutputStream& out, const FeatureIdSet& ids);
// The bytes writeFeatureIdSet produces, at most INT32_MAX.
std::int32_t featureIdSetSize(const FeatureIdSet& ids);
// bytesLeft is what the stream holds from here: a count or a length that
// cannot fit in it is refused before anything is sized by it. Short or
// malformed data throws lumo::io::IOFormatException.
FeatureIdSet readFeatureIdSet(lumo::io::InputStream& in, std::uint64_t bytesLeft);

}  // namespace tov
