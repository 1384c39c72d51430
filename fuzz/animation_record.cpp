// Fuzzes the saved layer animations over three fake layers and a scenario
// with image resources. What loads is saved, loaded into a second controller
// and saved again, and the two saves must be the same; a few frames of the
// restored animations then run.

#include <cstdint>
#include <memory>
#include <vector>

#include "layers/animation/DynamicLayerController.h"
#include "layers/manager/LayerManager.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/support/FakeLayer.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"

namespace {

struct Layers {
    Layers() {
        for (std::int32_t id = 1; id <= 3; ++id) {
            auto layer = std::make_shared<velmarin::test::FakeLayer>("FakeLayer");
            manager.attachToParentLayer(layer->component(), tov::LayerManager::kGraphAreaId);
            manager.addLayerNoFlag(id, layer);
        }
    }
    tov::LayerManager manager;
    velmarin::test::FixedLayerTree fixed{manager};
};

std::vector<std::uint8_t> saved(tov::DynamicLayerController& controller) {
    lumo::io::ByteArrayOutputStream out;
    controller.save(out);
    return {out.data(), out.data() + out.size()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using P = std::vector<std::pair<std::string, velmarin::test::ResourceDesc::Value>>;
    static const std::unique_ptr<tov::SecReader> reader = velmarin::test::scenarioInMemory(
        velmarin::test::ScenarioBuilder()
            .resources({{"bg", "image", "file-sgf", P{{"path", std::string("pics.sgf")}, {"arc-index", 0}}},
                        {"face", "image", "file-sgf", P{{"path", std::string("pics.sgf")}, {"arc-index", 1}}}})
            .build());
    Layers layers;
    tov::DynamicLayerController controller(layers.manager, *reader);
    lumo::io::MemoryInputStream in(data, data + size);
    try {
        if (!controller.load(in)) return 0;
    } catch (const lumo::io::IOException&) {
        return 0;
    }
    const std::vector<std::uint8_t> first = saved(controller);
    Layers again;
    tov::DynamicLayerController second(again.manager, *reader);
    lumo::io::MemoryInputStream back(first.data(), first.data() + first.size());
    if (!second.load(back) || back.remaining() != 0 || saved(second) != first) __builtin_trap();

    // The frames at time 0 of the timer clock, whatever the restored start times.
    auto& manager = controller.animationManager();
    for (int frame = 0; frame < 4; ++frame) manager.run();
    return 0;
}
