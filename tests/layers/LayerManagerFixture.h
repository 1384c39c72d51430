#pragma once
// A layer manager with the three fixed layers and the fake layer type, and
// helpers to add fake layers and to save and load the layer set.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layers/manager/LayerManager.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/support/FakeLayer.h"

namespace velmarin::test {

class LayerManagerTest : public ::testing::Test {
public:
    static std::vector<std::uint8_t> saved(tov::LayerManager& from) {
        lumo::io::ByteArrayOutputStream out;
        from.save(out);
        return {out.data(), out.data() + out.size()};
    }

protected:
    // A fake layer registered under id, its component placed under the parent
    // layer's component (none when parentId is 0 and no layer 0 exists).
    std::shared_ptr<FakeLayer> addFake(std::int32_t id, std::int32_t parentId = tov::LayerManager::kGraphAreaId,
                                       std::int32_t depth = 0, const std::string& typeName = "FakeLayer",
                                       const std::string& label = {}) {
        auto layer = std::make_shared<FakeLayer>(typeName, label);
        layer->component()->setDepth(depth);
        manager.attachToParentLayer(layer->component(), parentId);
        EXPECT_TRUE(manager.addLayerNoFlag(id, layer)) << id;
        return layer;
    }

    tov::LayerManager manager;
    FixedLayerTree tree{manager};
};

// A second manager over its own fixed layers, the one a saved set is loaded into.
struct LoadedSet {
    explicit LoadedSet(const std::vector<std::uint8_t>& bytes) {
        lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
        result = manager.load(in);
        remaining = in.remaining();
    }

    FakeLayer* fake(std::int32_t id) const { return dynamic_cast<FakeLayer*>(manager.findLayer(id).get()); }

    tov::LayerManager manager;
    FixedLayerTree tree{manager};
    bool result = false;
    std::size_t remaining = 0;
};

}  // namespace velmarin::test
