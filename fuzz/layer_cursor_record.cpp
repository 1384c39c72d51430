// Fuzzes the layer cursors' saved record over the fixed layers and a screen
// input root without a window (so without cursors). What loads is saved,
// loaded into a second manager and saved again, and the two saves must be
// the same.

#include <cstdint>
#include <memory>
#include <vector>

#include "layers/cursor/LayerCursorManager.h"
#include "layers/manager/LayerManager.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "screen/compo/ScreenInputComponent.h"
#include "tests/screen/FakeScreen2D.h"
#include "tests/support/FakeLayer.h"

namespace {

struct CursorWorld {
    tov::LayerManager manager;
    velmarin::test::FixedLayerTree fixed{manager};
    lumo::imagecompo::ScreenInputComponent root{std::make_shared<velmarin::test::FakeScreen2D>(64, 48)};
    tov::LayerCursorManager cursors{nullptr, root, manager};
};

std::vector<std::uint8_t> saved(tov::LayerCursorManager& cursors) {
    lumo::io::ByteArrayOutputStream out;
    cursors.save(out);
    return {out.data(), out.data() + out.size()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CursorWorld world;
    lumo::io::MemoryInputStream in(data, data + size);
    try {
        if (!world.cursors.load(in)) return 0;
    } catch (const lumo::io::IOException&) {
        return 0;
    }
    const std::vector<std::uint8_t> first = saved(world.cursors);
    CursorWorld again;
    lumo::io::MemoryInputStream back(first.data(), first.data() + first.size());
    if (!again.cursors.load(back) || back.remaining() != 0 || saved(again.cursors) != first) __builtin_trap();
    return 0;
}
