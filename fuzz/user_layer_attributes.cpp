// Fuzzes the saved bindings of layer properties to user settings over three
// fake layers and two settings. What loads is saved, loaded into a second
// manager and saved again, and the two saves must be the same; every bound
// setting then changes once, which sets the bound properties again.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/settings/SettingItemAnyInt.h"
#include "engine/settings/UserSettingManager.h"
#include "layers/attributes/UserLayerAttributeManager.h"
#include "layers/manager/LayerManager.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/support/FakeLayer.h"

namespace {

struct UserLayerWorld {
    UserLayerWorld() {
        for (std::int32_t id = 1; id <= 3; ++id) {
            auto layer = std::make_shared<velmarin::test::FakeLayer>("FakeLayer");
            manager.attachToParentLayer(layer->component(), tov::LayerManager::kGraphAreaId);
            manager.addLayerNoFlag(id, layer);
        }
        for (const char16_t* id : {u"A", u"Volume"}) {
            auto item = std::make_shared<tov::SettingItemAnyInt>(id, id, tov::SettingItemAnyInt::kTypeIntLinear, 3,
                                                                 -100, 100, u"", u"");
            items.push_back(item);
            settings.addItem(item);
        }
    }
    tov::LayerManager manager;
    velmarin::test::FixedLayerTree fixed{manager};
    tov::UserSettingManager settings;
    std::vector<std::shared_ptr<tov::SettingItemAnyInt>> items;
};

std::vector<std::uint8_t> saved(tov::UserLayerAttributeManager& attributes) {
    lumo::io::ByteArrayOutputStream out;
    attributes.save(out);
    return {out.data(), out.data() + out.size()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    UserLayerWorld world;
    tov::UserLayerAttributeManager attributes(world.manager, world.settings);
    lumo::io::MemoryInputStream in(data, data + size);
    try {
        if (!attributes.load(in) || !attributes.afterLoad()) return 0;
    } catch (const lumo::io::IOException&) {
        return 0;
    }
    const std::vector<std::uint8_t> first = saved(attributes);
    tov::UserLayerAttributeManager second(world.manager, world.settings);
    lumo::io::MemoryInputStream back(first.data(), first.data() + first.size());
    // The first manager's bindings are in place, so the second must refuse none
    // of them for another reason than its own duplicates.
    if (!second.load(back) || back.remaining() != 0 || saved(second) != first) __builtin_trap();
    for (const auto& item : world.items) item->setValue(-7);
    return 0;
}
