// The saved form of a text area's backgrounds, the 'TALB' record.

#include <bit>

#include "layers/manager/LayerValueConversions.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/exec/ContextHolder.h"
#include "scenario/file/ResourceRef.h"
#include "textpres/textarea/TextAreaLayerBackground.h"

namespace tov::textarealayer {
namespace {

// If a record's leading tag differs from this one, read throws a format exception.
constexpr std::string_view kTag = "TALB";
// A form byte precedes each value: kNumberValue is followed by the double's raw 64 bits,
// kResourceValue by a resource reference.
constexpr std::uint8_t kNumberValue = 0;
constexpr std::uint8_t kResourceValue = 1;

}  // namespace

// Layout: the tag and the slot count, then for each slot its number, kind, exposes byte, base
// index and value count, followed by each value as a form byte and its payload.
void TextAreaLayerBackground::write(lumo::io::OutputStream& out, const SecReader& resources) const {
    writeRecordTag(out, kTag);
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(slots_.size()));
    for (const auto& [slot, background] : slots_) {
        lumo::io::writeInt32(out, slot);
        lumo::io::writeUInt32(out, background->kind());
        const std::uint8_t exposes = background->exposesProperties() ? 1 : 0;
        out.write(&exposes, 1);
        lumo::io::writeInt32(out, background->baseIndex());
        lumo::io::writeUInt32(out, background->count());
        for (std::uint32_t i = 0; i < background->count(); ++i) {
            const LayerPropertyInfo* info = background->propertyInfo(static_cast<std::int32_t>(i));
            const double value = background->value(static_cast<std::int32_t>(i));
            // A value is saved as a resource reference only when property info exists and names a
            // non-number kind. When the info is missing, the value falls back to raw number bits.
            const std::uint8_t form = info != nullptr && info->resourceKind != LayerPropertyInfo::kNumber
                                          ? kResourceValue
                                          : kNumberValue;
            out.write(&form, 1);
            if (form == kResourceValue) {
                // Here the double holds a resource id, so it is cut to 32 bits before being
                // written as a reference.
                writeResourceRef(out, truncateToInt32(value), resources);
            } else {
                // bit_cast keeps every bit of the double, including NaN payloads and the sign of
                // zero.
                lumo::io::writeUInt64(out, std::bit_cast<std::uint64_t>(value));
            }
        }
    }
}

// Entries build up in a local map that replaces slots_ only after the whole record has been
// parsed, so a throw part way leaves the current backgrounds untouched.
void TextAreaLayerBackground::read(lumo::io::InputStream& in, const SecReader& resources) {
    if (!readRecordTag(in, kTag)) lumo::io::throwIOFormatException();
    std::map<std::int32_t, std::shared_ptr<Background>> read;
    const std::uint32_t n = lumo::io::readUInt32(in);
    for (std::uint32_t entry = 0; entry < n; ++entry) {
        const std::int32_t slot = lumo::io::readInt32(in);
        const std::uint32_t kind = lumo::io::readUInt32(in);
        // Only kind 0, the single image, and kind 1, the tile, are accepted.
        if (kind > 1) lumo::io::throwIOFormatException();
        const bool exposes = lumo::io::readByte(in) != 0;
        const std::int32_t baseIndex = lumo::io::readInt32(in);
        const std::uint32_t m = lumo::io::readUInt32(in);
        // Values past the background's own count are read and dropped, so a
        // huge count costs only what the stream really holds.
        const std::uint32_t kept = kind == 0 ? kSingleCount : kTileCount;
        std::vector<double> values;
        for (std::uint32_t i = 0; i < m; ++i) {
            double value = 0.0;
            switch (lumo::io::readByte(in)) {
                case kNumberValue:
                    // Written as an unsigned and read as a signed 64-bit integer; bit_cast sees
                    // the same bits either way.
                    value = std::bit_cast<double>(lumo::io::readInt64(in));
                    break;
                case kResourceValue:
                    value = readResourceRef(in, resources);
                    break;
                default:
                    lumo::io::throwIOFormatException();
            }
            if (i < kept) values.push_back(value);
        }
        std::shared_ptr<Background> background;
        if (kind == 0) background = std::make_shared<BackgroundSingle>(exposes, baseIndex, values);
        else background = std::make_shared<BackgroundTile>(exposes, baseIndex, values);
        // A slot repeated in the stream keeps only its last entry.
        read[slot] = std::move(background);
    }
    slots_ = std::move(read);
}

}  // namespace tov::textarealayer
