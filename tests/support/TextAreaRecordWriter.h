#pragma once
// Builds text-area records ('TxAL') field by field, for the tests that need a
// record the layer would never write: a foreign version, an unknown item
// kind, a count that claims more than the bytes that follow. The head (tag,
// version, image-layer properties, filters, backgrounds, area, automatic
// width and direction) is taken whole from a record a layer wrote; items and
// the tail are written here, in the text area's default attributes unless
// told otherwise.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/ByteWriter.h"

namespace velmarin::test {

class TextAreaRecordWriter {
public:
    // Attributes as the record holds them: a face and a size, the rest the
    // text default (white face layer, the other two off).
    static void charAtr(ByteWriter& w, const std::u16string& face = u"sans-serif", std::int32_t size = 16) {
        w.u32(static_cast<std::uint32_t>(face.size())).utf16(face);
        w.i32(0).i32(size).i32(256).i32(400);
        w.u8(0).u8(0).u8(0).u8(0);
        for (std::uint32_t color : {0xFFFFFFFFu, 0u, 0u}) w.u32(color).i32(0).i32(0).i32(1).i32(0).i32(0);
    }
    // A logical line's header: height, ascent, an all-zero line mode, the
    // tab stops, no automatic indent.
    static void lineHeader(ByteWriter& w, std::int32_t height, std::int32_t ascent,
                           const std::vector<std::int32_t>& stops = {}) {
        w.i32(height).i32(ascent);
        for (int i = 0; i < 8; ++i) w.i32(0);
        w.u32(static_cast<std::uint32_t>(stops.size()));
        for (std::int32_t stop : stops) w.i32(stop);
        w.i32(0).i32(0).i32(0);
    }
    // An item entry without ruby (group and ruby unchanged) of the given kind:
    // 1 writes a character in the default attributes.
    static void plainItem(ByteWriter& w, std::uint32_t kind, std::int32_t code = 'a') {
        w.u8(0).u8(0).u32(kind);
        if (kind != 1) return;
        w.i32(code).i32(1).u8(1);
        charAtr(w);
    }

    struct Tail {
        std::uint32_t shown = 0;
        std::int32_t autoApply = 1;
        std::vector<std::int32_t> waitStack;
        std::int32_t charWait = 15;
        std::uint32_t waitTableCount = 0;  // entries {0, 15}
        std::uint8_t speedScaling = 1;
        std::int32_t revealing = 0;
        std::uint8_t recordHistory = 1;
    };
    // From the attributes after the items to the end.
    static void tail(ByteWriter& w, const Tail& t) {
        charAtr(w);
        charAtr(w, u"sans-serif", 8);
        w.u32(0).i32(1);
        for (int i = 0; i < 8; ++i) w.i32(0);
        w.u32(0).i32(0).i32(0).i32(0);
        w.u32(t.shown).i32(t.autoApply).u32(static_cast<std::uint32_t>(t.waitStack.size()));
        for (std::int32_t wait : t.waitStack) w.i32(wait);
        w.i32(t.charWait).u32(t.waitTableCount);
        for (std::uint32_t i = 0; i < t.waitTableCount; ++i) w.u32(0).i32(15);
        w.u8(t.speedScaling).i32(t.revealing).i32(0).u8(t.recordHistory);
    }
    // The size of tail(w, Tail{}).
    static std::size_t defaultTailSize() {
        ByteWriter w;
        tail(w, Tail{});
        return w.size();
    }
    // The head of a record a new, empty layer wrote (its item count of 0 and
    // its default tail cut off).
    static std::vector<std::uint8_t> headOf(const std::vector<std::uint8_t>& emptyLayerRecord) {
        const std::size_t cut = defaultTailSize() + 4;
        if (emptyLayerRecord.size() < cut) return {};
        return {emptyLayerRecord.begin(), emptyLayerRecord.end() - static_cast<std::ptrdiff_t>(cut)};
    }
};

}  // namespace velmarin::test
