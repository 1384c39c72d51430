#pragma once
// Image layers over a scenario of four pictures, read from an "SGF0"
// container: 0 "room" a 64 x 48 24-bit picture, 1 "girl" a 40 x 60 32-bit
// picture with graded alpha, 2 "mask" a 16 x 16 8-bit ramp, 3 "chara" a
// 30 x 20 opaque 32-bit picture drawn at (-5, -2). The layer manager holds the
// fixed layers (the screen and graph areas 640 x 480) and the image type.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/ImageBRGB.h"
#include "layers/camera/Camera3DManager.h"
#include "layers/image/ImageLayer.h"
#include "layers/manager/LayerManager.h"
#include "scenario/file/SecReader.h"
#include "tests/support/FakeLayer.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/TempDir.h"

namespace velmarin::test {

enum ImageResource : std::int32_t { kRoom = 0, kGirl = 1, kMask = 2, kChara = 3 };

// The scenario's resources; `renamedChara` gives resource 3 another name.
ScenarioBuilder imageScenario(bool renamedChara = false);
// Writes the pictures' container into the folder (once per folder).
void writeImagePictures(const TempDir& dir);
// Opens a scenario written into the folder under the name.
void openScenario(tov::SecReader& reader, const TempDir& dir, const std::string& name, const ScenarioBuilder& builder);

// Every pixel of a 24-bit image as 0xRRGGBB, row by row.
std::vector<std::uint32_t> rgbPixels(const lumo::image::ImageBRGB& image);
// A 640 x 480 screen filled with one colour.
std::shared_ptr<lumo::image::ImageBRGB> blankScreen();
// Paints the tree under the root into the screen.
void paintTree(lumo::imagecompo::Component& root, const std::shared_ptr<lumo::image::ImageBRGB>& screen);

// An image-based layer of another type whose source the test chooses, as a
// subclass does; its type makes it under any name.
class ShownImageLayer final : public tov::ImageLayerBase {
public:
    ShownImageLayer(const tov::SecReader& reader, tov::Camera3DManager* cameras, std::string typeName)
        : ImageLayerBase(reader, cameras), typeName_(std::move(typeName)) {}
    const char* typeName() const override { return typeName_.c_str(); }
    void save(lumo::io::OutputStream&) override {}
    void show(std::shared_ptr<lumo::image::Image> image) {
        setSourceImage(std::move(image));
        refreshImage();
    }

private:
    std::string typeName_;
};

class ShownImageLayerType final : public tov::ManagedLayerType {
public:
    ShownImageLayerType(const tov::SecReader& reader, std::string typeName)
        : reader_(reader), typeName_(std::move(typeName)) {}
    std::shared_ptr<tov::ManagedLayer> create() override {
        return tov::createImageBasedLayer<ShownImageLayer>(reader_, nullptr, typeName_);
    }
    std::shared_ptr<tov::ManagedLayer> createFromStream(lumo::io::InputStream&) override { return nullptr; }
    const char* typeName() const override { return typeName_.c_str(); }

private:
    const tov::SecReader& reader_;
    std::string typeName_;
};

// The layer manager, its fixed layers and the image layer type over one
// scenario and the cameras of a 640 x 480 screen.
struct ImageLayerWorld {
    explicit ImageLayerWorld(const tov::SecReader& reader);
    ~ImageLayerWorld();

    // A new layer of the type, not registered.
    std::shared_ptr<tov::ImageLayer> newLayer();
    // A new layer with the given properties, updated, registered and placed
    // under the parent layer.
    std::shared_ptr<tov::ImageLayer> addLayer(std::int32_t id, const std::vector<std::pair<int, double>>& properties,
                                              std::int32_t parentId = tov::LayerManager::kGraphAreaId);
    std::vector<std::uint32_t> frame();

    tov::Camera3DManager cameras{640, 480};
    tov::LayerManager manager;
    FixedLayerTree tree{manager};
    std::shared_ptr<tov::ImageLayerType> type;
};

class ImageLayerTest : public testing::Test {
protected:
    ImageLayerTest();

    TempDir dir_;
    tov::SecReader reader_;
    std::unique_ptr<ImageLayerWorld> world_;
};

}  // namespace velmarin::test
