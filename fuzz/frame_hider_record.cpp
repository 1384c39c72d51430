// Fuzzes the frame commands' saved record over three fake layers and the
// fixed layers, the built-in text area a frame from the start. What loads is
// saved, loaded beside a second executor and saved again, and the two saves
// must be the same; the frames are then shown, hidden and reset, which
// touches every component that became a frame.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/pause/PauseState.h"
#include "layers/manager/LayerManager.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/support/FakeLayer.h"
#include "textpres/frames/FrameHiderCmdExecutor.h"
#include "textpres/frames/TovFrameHider.h"
#include "textpres/usercmd/UserCmdHideFrames.h"

namespace {

struct HiderWorld {
    HiderWorld() {
        for (std::int32_t id = 1; id <= 3; ++id) {
            auto layer = std::make_shared<velmarin::test::FakeLayer>("FakeLayer");
            manager.attachToParentLayer(layer->component(), tov::LayerManager::kGraphAreaId);
            manager.addLayerNoFlag(id, layer);
        }
        hider.addFrame(manager.findComponent(tov::LayerManager::kTextAreaId));
    }
    ~HiderWorld() { manager.clear(); }

    tov::LayerManager manager;
    velmarin::test::FixedLayerTree fixed{manager};
    tov::TovFrameHider hider;
    tov::PauseState pause;
    std::shared_ptr<tov::UserCmdHideFrames> hideFrames =
        std::make_shared<tov::UserCmdHideFrames>(hider, fixed.screenArea(), pause, false);
    tov::FrameHiderCmdExecutor executor{hider, hideFrames, nullptr, manager, nullptr};
};

std::vector<std::uint8_t> saved(tov::FrameHiderCmdExecutor& executor) {
    lumo::io::ByteArrayOutputStream out;
    executor.save(out);
    return {out.data(), out.data() + out.size()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HiderWorld world;
    lumo::io::MemoryInputStream in(data, data + size);
    try {
        if (!world.executor.load(in) || !world.executor.afterLoad()) return 0;
    } catch (const lumo::io::IOException&) {
        return 0;
    }
    const std::vector<std::uint8_t> first = saved(world.executor);
    HiderWorld again;
    lumo::io::MemoryInputStream back(first.data(), first.data() + first.size());
    if (!again.executor.load(back) || back.remaining() != 0 || saved(again.executor) != first) __builtin_trap();
    world.executor.setFramesVisible(!world.executor.isShown(), true);
    world.executor.setFramesVisible(!world.executor.isShown(), true);
    world.manager.removeLayer(2);
    world.executor.reset();
    return 0;
}
