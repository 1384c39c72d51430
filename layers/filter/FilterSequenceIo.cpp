// The saved form of a filter sequence, inside its layer's record:
//   u32 slot count, then per slot: u32 id, i32 order, i32 property base,
//   u32 type-name length and the name, u32 property count, then per property
//   a u8 flag (1 for a resource, saved by name) and the name or an i32.

#include <string>

#include "layers/filter/FilterFactory.h"
#include "layers/filter/FilterSequence.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/file/ResourceRef.h"

namespace tov::imagefilter {
namespace {

constexpr std::uint32_t kMaxTypeName = 0x100000;

}  // namespace

void FilterSequence::write(lumo::io::OutputStream& out, const SecReader& reader) const {
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(slots_.size()));
    for (const Slot& slot : slots_) {
        const Filter& f = *slot.filter;
        lumo::io::writeUInt32(out, slot.id);
        lumo::io::writeInt32(out, slot.order);
        lumo::io::writeInt32(out, slot.propertyBase);
        lumo::io::writeString(out, f.typeName());
        const std::int32_t count = f.propertyCount();
        lumo::io::writeUInt32(out, static_cast<std::uint32_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            const LayerPropertyInfo* info = f.propertyInfo(i);
            const bool resource = info != nullptr && info->resourceKind != LayerPropertyInfo::kNumber;
            const std::uint8_t flag = resource ? 1 : 0;
            out.write(&flag, 1);
            if (resource) {
                writeResourceRef(out, f.getProperty(i), reader);
            } else {
                lumo::io::writeInt32(out, f.getProperty(i));
            }
        }
    }
}

// Counts are only loop bounds: nothing is allocated for a slot or a property
// before its bytes have been read, so a damaged count ends at the stream's end.
std::unique_ptr<FilterSequence> FilterSequence::read(lumo::io::InputStream& in, const SecReader& reader) {
    auto sequence = std::make_unique<FilterSequence>();
    const std::uint32_t slotCount = lumo::io::readUInt32(in);
    for (std::uint32_t n = 0; n < slotCount; ++n) {
        const std::uint32_t id = lumo::io::readUInt32(in);
        const std::int32_t order = lumo::io::readInt32(in);
        const std::int32_t base = lumo::io::readInt32(in);
        const std::string typeName = lumo::io::readString(in, kMaxTypeName);
        std::shared_ptr<Filter> filter = createFilterByName(typeName, &reader);
        if (!filter) return nullptr;
        const std::uint32_t propertyCount = lumo::io::readUInt32(in);
        for (std::uint32_t i = 0; i < propertyCount; ++i) {
            const std::uint8_t flag = lumo::io::readByte(in);
            const std::int32_t value = flag != 0 ? readResourceRef(in, reader) : lumo::io::readInt32(in);
            if (i < static_cast<std::uint32_t>(filter->propertyCount())) {
                filter->setProperty(static_cast<std::int32_t>(i), value);
            }
        }
        sequence->insertFilter(id, order, std::move(filter), base);
    }
    return sequence;
}

}  // namespace tov::imagefilter
