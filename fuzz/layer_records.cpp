// Fuzzes the layer set's saved record with every layer type the manager knows
// registered (the camera and mesh layers over the set's camera manager, the
// mesh layers without a scenario, the text layers without a font table, the
// colour, composite and adjustment layers, the text areas with a history,
// message speed and font-name table of their own, the audio layers over an
// audio manager without a player, the movie layers without sound, the
// user-command buttons over a user-command manager without commands), over the
// three fixed layers. What loads is saved, loaded into a second manager and
// saved again, and the two saves must be the same. Image layers name the
// resources of a scenario held in memory ("room", "girl", "mask", "chara") and
// movie layers its movie "clip", none of which has a file: they show nothing.
// A text area saved while revealing resumes its reveal on loading and shows
// one more item at once, so the reveals are stopped before the first save.

#include <cstdint>
#include <vector>

#include "engine/settings/MessageSpeed.h"
#include "engine/settings/VirtualFontNameTable.h"
#include "engine/usercmd/UserCmdManager.h"
#include "layers/adjustment/AdjustmentLayer.h"
#include "layers/audio/AudioLayer.h"
#include "layers/camera/Camera3DLayer.h"
#include "layers/camera/Camera3DManager.h"
#include "layers/color/ColorLayer.h"
#include "layers/composite/CompositeLayer.h"
#include "layers/image/ImageLayer.h"
#include "layers/manager/LayerManager.h"
#include "layers/mesh/Mesh3DLayer.h"
#include "layers/movie/MovieLayer.h"
#include "layers/text/TextLayer.h"
#include "layers/usercmd/UserCmdLayer.h"
#include "media/manager/AudioManager.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/support/FakeLayer.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"
#include "textpres/history/MessageHistoryBuffer.h"
#include "textpres/textarea/TextAreaLayer.h"

namespace {

std::vector<std::uint8_t> saved(tov::LayerManager& manager) {
    lumo::io::ByteArrayOutputStream out;
    manager.save(out);
    return {out.data(), out.data() + out.size()};
}

const tov::SecReader& layerScenario() {
    static const std::unique_ptr<tov::SecReader> reader = [] {
        using velmarin::test::ResourceDesc;
        std::vector<ResourceDesc> pictures;
        for (const char* name : {"room", "girl", "mask", "chara"})
            pictures.push_back(ResourceDesc{name, "image", "file-sgf", {{"path", std::string("pics.sgf")}}});
        pictures.push_back(ResourceDesc{"clip", "video", "file-mpg", {{"path", std::string("clip.mpg")}}});
        return velmarin::test::scenarioInMemory(velmarin::test::ScenarioBuilder().resources(pictures).build());
    }();
    return *reader;
}

// The fixed layers and every type, the image layers' over their cameras.
struct LayerSet {
    LayerSet() {
        manager.registerLayerType(std::make_shared<tov::ImageLayerType>(layerScenario(), cameras));
        manager.registerLayerType(std::make_shared<tov::Camera3DLayerType>(cameras));
        manager.registerLayerType(std::make_shared<tov::Mesh3DLayerType>(nullptr, cameras));
        manager.registerLayerType(std::make_shared<tov::ColorLayerType>());
        manager.registerLayerType(std::make_shared<tov::CompositeLayerType>(layerScenario(), cameras));
        manager.registerLayerType(std::make_shared<tov::AdjustmentLayerType>());
        manager.registerLayerType(std::make_shared<tov::TextLayerType>(layerScenario(), cameras, nullptr));
        manager.registerLayerType(std::make_shared<tov::textarealayer::TextAreaLayerType>(
            layerScenario(), &cameras, std::make_shared<tov::MessageSpeed>(), std::make_shared<tov::MessageHistoryBuffer>(),
            std::make_shared<tov::VirtualFontNameTable>()));
        manager.registerLayerType(std::make_shared<tov::AudioLayerType>(audio));
        manager.registerLayerType(std::make_shared<tov::MovieLayerType>(layerScenario(), cameras, &audio, nullptr));
        manager.registerLayerType(std::make_shared<tov::UserCmdLayerType>(layerScenario(), &cameras, commands));
    }

    tov::Camera3DManager cameras{640, 480};
    tov::AudioManager audio{layerScenario()};
    tov::UserCmdManager commands;
    tov::LayerManager manager;
    velmarin::test::FixedLayerTree fixed{manager};
};

void stopReveals(tov::LayerManager& manager) {
    using tov::textarealayer::TextAreaLayer;
    // The fixed layer -2 is the test support's stand-in under the same name.
    for (std::int32_t id : manager.findLayerIdsByTypeName(TextAreaLayer::kTypeName))
        if (auto* area = dynamic_cast<TextAreaLayer*>(manager.findLayer(id).get())) area->stopTimer();
}

}  // namespace

// fontconfig, reached through the text layers' rasterizers, keeps a block of
// its configuration until the process ends, with no pointer the leak checker
// sees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LayerSet set;
    tov::LayerManager& manager = set.manager;
    lumo::io::MemoryInputStream in(data, data + size);
    try {
        if (!manager.load(in)) return 0;
    } catch (const lumo::io::IOException&) {
        return 0;
    }
    stopReveals(manager);
    const std::vector<std::uint8_t> first = saved(manager);
    LayerSet againSet;
    tov::LayerManager& again = againSet.manager;
    lumo::io::MemoryInputStream back(first.data(), first.data() + first.size());
    if (!again.load(back) || back.remaining() != 0) __builtin_trap();
    stopReveals(again);
    if (saved(again) != first) __builtin_trap();
    return 0;
}
