// Fuzzes the layer set's saved record with every layer type the manager knows
// registered (the camera and mesh layers over one camera manager, the mesh
// layers without a scenario), over the three fixed layers. What loads is saved, loaded into a
// second manager and saved again, and the two saves must be the same.

#include <cstdint>
#include <vector>

#include "layers/camera/Camera3DLayer.h"
#include "layers/camera/Camera3DManager.h"
#include "layers/manager/LayerManager.h"
#include "layers/mesh/Mesh3DLayer.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/support/FakeLayer.h"

namespace {

std::vector<std::uint8_t> saved(tov::LayerManager& manager) {
    lumo::io::ByteArrayOutputStream out;
    manager.save(out);
    return {out.data(), out.data() + out.size()};
}

void registerTypes(tov::LayerManager& manager, tov::Camera3DManager& cameras) {
    manager.registerLayerType(std::make_shared<tov::Camera3DLayerType>(cameras));
    manager.registerLayerType(std::make_shared<tov::Mesh3DLayerType>(nullptr, cameras));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tov::Camera3DManager cameras(640, 480);
    tov::LayerManager manager;
    velmarin::test::FixedLayerTree fixed(manager);
    registerTypes(manager, cameras);
    lumo::io::MemoryInputStream in(data, data + size);
    try {
        if (!manager.load(in)) return 0;
    } catch (const lumo::io::IOException&) {
        return 0;
    }
    const std::vector<std::uint8_t> first = saved(manager);
    tov::LayerManager again;
    velmarin::test::FixedLayerTree againFixed(again);
    registerTypes(again, cameras);
    lumo::io::MemoryInputStream back(first.data(), first.data() + first.size());
    if (!again.load(back) || back.remaining() != 0 || saved(again) != first) __builtin_trap();
    return 0;
}
