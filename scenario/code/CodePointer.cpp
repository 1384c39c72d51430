/*
 * Encodes a code position as one of three pointer kinds and decodes it against code that may have
 * been rebuilt. The writer picks the kind from the position's zone and that zone's anchors. The
 * reader dispatches on the leading kind byte, turns the rest back into an absolute position and
 * checks it against the current code. A context pointer's saved bytes are first compared in place
 * and otherwise searched for with compareSequences.
 */
#include "scenario/code/CodePointer.h"

#include <algorithm>
#include <string>
#include <span>

#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/code/SequenceComparison.h"
#include "scenario/file/SecReader.h"

namespace tov {

namespace {

void writeName(lumo::io::OutputStream& out, const std::string& name) {
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(name.size()));
    out.write(name.data(), name.size());
}

// Context lengths as options give them: never negative, and never more than
// a reader accepts.
std::int64_t contextLimit(std::int32_t option) {
    return std::clamp<std::int64_t>(option, 0, kMaxCodePointerContext);
}

// -1 passes unchanged; any other result must lie from 0 to the code size, the size itself
// included, or the pointer is rejected.
std::int32_t checkedResult(std::int64_t result, const CodeSpace& space) {
    if (result != -1 && (result < 0 || result > static_cast<std::int64_t>(space.code.size())))
        lumo::io::throwIOFormatException();
    return static_cast<std::int32_t>(result);
}

// The sum is computed in 64 bits, so zone position, anchor position and distance can't wrap before
// checkedResult sees it. An unknown zone name or anchor key throws.
std::int64_t readAnchorPointer(lumo::io::InputStream& in, const CodeSpace& space) {
    const std::string name = lumo::io::readString(in, kMaxCodePointerName);
    const std::uint32_t key = lumo::io::readUInt32(in);
    const std::uint32_t distance = lumo::io::readUInt32(in);
    const std::uint32_t zone = space.zoneIndexByName(name);
    if (zone >= space.zones.size()) lumo::io::throwIOFormatException();
    const auto anchor = space.zones[zone].findAnchorByKey(key);
    if (!anchor) lumo::io::throwIOFormatException();
    return std::int64_t{space.zones[zone].position} + anchor->position + distance;
}

std::int64_t readContextPointer(lumo::io::InputStream& in, const CodeSpace& space,
                                const CodePointerOptions& options) {
    const std::string name = lumo::io::readString(in, kMaxCodePointerName);
    std::uint32_t zone = static_cast<std::uint32_t>(space.zones.size());
    // An empty name stands for no zone, and the offset then counts from the start of the code.
    if (!name.empty()) {
        zone = space.zoneIndexByName(name);
        if (zone >= space.zones.size()) lumo::io::throwIOFormatException();
    }
    const bool inZone = zone < space.zones.size();
    const std::uint32_t offset = lumo::io::readUInt32(in);
    const std::uint32_t back = lumo::io::readUInt32(in);
    const std::uint32_t forward = lumo::io::readUInt32(in);
    if (back > kMaxCodePointerContext || forward > kMaxCodePointerContext) lumo::io::throwIOFormatException();
    const std::int64_t result = (inZone ? std::int64_t{space.zones[zone].position} : 0) + offset;
    // A pointer saved with no context is taken at face value.
    if (back + forward == 0) return result;

    const std::string bytes = lumo::io::readChars(in, std::size_t{back} + forward);
    const std::span<const std::uint8_t> context(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    const std::int64_t matchBack = std::max<std::int32_t>(options.completelyMatchingLenBack, 0);
    const std::int64_t matchFore = std::max<std::int32_t>(options.completelyMatchingLenFore, 0);
    // With both match lengths at 0 or below, the context is read but ignored, and the position is
    // kept unchecked.
    if (matchBack == 0 && matchFore == 0) return result;

    const std::int64_t start = inZone ? space.zoneStart(zone) : 0;
    const std::int64_t end = inZone ? space.zoneEnd(zone) : static_cast<std::int64_t>(space.code.size());
    if (start >= end) lumo::io::throwIOFormatException();

    // The bytes right around the position still stand where they were.
    if (result - back >= start && result + forward <= end) {
        // With the default options and 256 context bytes on each side, this compares
        // code[result-2] through code[result+3] with context[254] through context[259].
        const std::int64_t jb = std::min<std::int64_t>(back, matchBack);
        const std::int64_t jf = std::min<std::int64_t>(forward, matchFore);
        bool same = true;
        for (std::int64_t i = -jb; i < jf && same; ++i)
            same = context[static_cast<std::size_t>(back + i)] == space.code[static_cast<std::size_t>(result + i)];
        if (same) return result;
    }

    // The position's byte must lie in a long enough matching run that also
    // covers the byte before it.
    const auto zoneCode = space.code.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    const SequenceComparison comparison = compareSequences(context, zoneCode, kCodePointerMinRun);
    // This is the position's index in the saved context. A run with p 250, q 1000 and length 20
    // covers j 256 and gives start + 1006. With back 0, every run starts at or after j, so the
    // search always fails.
    const std::uint32_t j = back;
    for (const MatchedRun& run : comparison.runs) {
        if (j <= run.p) break;
        if (j < run.p + run.length) return start + run.q + (j - run.p);
        // A run that ends exactly at the position stops the search, as does a run starting at or
        // after it.
        if (j == run.p + run.length) break;
    }
    lumo::io::throwIOFormatException();
}

}  // namespace

// Each option is looked up in the "CodePointer" map, with the field's current default passed in.
CodePointerOptions CodePointerOptions::read(const SecReader& reader) {
    const SecOptionMapPtr map = reader.getOptionMap("CodePointer");
    CodePointerOptions options;
    options.contextLenBack = getOptionInt(map, "ContextLenBack", options.contextLenBack);
    options.contextLenFore = getOptionInt(map, "ContextLenFore", options.contextLenFore);
    options.completelyMatchingLenBack =
        getOptionInt(map, "CompletelyMatchingLenBack", options.completelyMatchingLenBack);
    options.completelyMatchingLenFore =
        getOptionInt(map, "CompletelyMatchingLenFore", options.completelyMatchingLenFore);
    return options;
}

void writeCodePointer(lumo::io::OutputStream& out, const CodeSpace& space, const CodePointerOptions& options,
                      std::int32_t position) {
    // Positions with no zone, -1 among them, are written raw and come back unchanged.
    const std::uint32_t zone = space.zoneIndexAt(position);
    if (zone >= space.zones.size()) {
        out.write(kCodePointerRaw);
        lumo::io::writeInt32(out, position);
        return;
    }
    const CodeZone& z = space.zones[zone];
    const std::int64_t relative = std::int64_t{position} - z.position;
    // The distance is relative minus the anchor's position: with the zone at 1000, position 1052
    // and an anchor at 40, it writes 12.
    if (const auto anchor = z.findAnchorAtOrBefore(relative)) {
        out.write(kCodePointerAnchor);
        writeName(out, z.name);
        lumo::io::writeUInt32(out, anchor->key);
        lumo::io::writeUInt32(out, static_cast<std::uint32_t>(relative - anchor->position));
        return;
    }
    out.write(kCodePointerContext);
    const auto size = static_cast<std::int64_t>(space.code.size());
    // A position past the code is written with no zone and no context; reading returns it as is,
    // and checkedResult accepts it only if the current code is at least that long.
    if (position > size) {
        writeName(out, std::string());
        lumo::io::writeUInt32(out, static_cast<std::uint32_t>(position));
        lumo::io::writeUInt32(out, 0);
        lumo::io::writeUInt32(out, 0);
        return;
    }
    std::int64_t start = 0;
    std::int64_t end = size;
    // An unnamed zone is measured from the start of the code, matching the reader, which treats an
    // empty name as no zone.
    if (!z.name.empty()) {
        start = space.zoneStart(zone);
        end = space.zoneEnd(zone);
    }
    writeName(out, z.name);
    const std::int64_t offset = position - start;
    // Both lengths stop at the range's edges: position 100 in a zone from 40 to 1000, with the
    // defaults, gives offset 60, back 60, forward 256, and writes 316 bytes from code[40].
    const std::int64_t back = std::max<std::int64_t>(std::min(offset, contextLimit(options.contextLenBack)), 0);
    const std::int64_t forward =
        std::max<std::int64_t>(std::min(end - position, contextLimit(options.contextLenFore)), 0);
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(offset));
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(back));
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(forward));
    out.write(space.code.data() + (position - back), static_cast<std::size_t>(back + forward));
}

std::int32_t readCodePointer(lumo::io::InputStream& in, const CodeSpace& space, const CodePointerOptions& options) {
    switch (lumo::io::readByte(in)) {
    case kCodePointerRaw:
        return checkedResult(lumo::io::readInt32(in), space);
    case kCodePointerContext:
        return checkedResult(readContextPointer(in, space, options), space);
    case kCodePointerAnchor:
        return checkedResult(readAnchorPointer(in, space), space);
    default:
        lumo::io::throwIOFormatException();
    }
}

const CodePointerOptions& CodePointerOptions::forRun(const SecReader& reader) {
    // This is a function-local static: the first call reads the options, and later calls return
    // them whatever reader they are given.
    static const CodePointerOptions options = read(reader);
    return options;
}

void writeCodePointer(lumo::io::OutputStream& out, const SecReader& reader, std::int32_t position) {
    writeCodePointer(out, CodeSpace::of(reader), CodePointerOptions::forRun(reader), position);
}

std::int32_t readCodePointer(lumo::io::InputStream& in, const SecReader& reader) {
    return readCodePointer(in, CodeSpace::of(reader), CodePointerOptions::forRun(reader));
}

}  // namespace tov
