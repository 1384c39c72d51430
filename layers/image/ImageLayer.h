#pragma once
// The image layer: one image resource of the scenario, chosen by IMAGE
// (property 0), with everything the image layer base offers. Registered as
// "ImageLayer"; saved as the record "ImgL": the tag, a u32 version 0,
// properties 0 to 71 (IMAGE and HITIMAGE by resource name, the others as
// doubles) and the filter sequence.

#include <cstdint>
#include <memory>

#include "layers/image/ImageLayerBase.h"
#include "layers/image/ResourceImage.h"

namespace tov {

class ImageLayer final : public ImageLayerBase {
public:
    static constexpr const char* kTypeName = "ImageLayer";

    using ImageLayerBase::ImageLayerBase;

    const char* typeName() const override { return kTypeName; }
    void save(lumo::io::OutputStream& out) override;
    // Reads the record after its tag and version and updates once.
    void load(lumo::io::InputStream& in);

    // IMAGE: the pending value while it is pending, else the index shown
    // (-1 before any image).
    double getProperty(int index) override;
    // IMAGE first (the cached image of floor(value); a new image becomes the
    // source), then the base's update.
    void applyProperties() override;

    std::int32_t imageIndex() const { return image_.index(); }

private:
    ResourceImage image_;
};

class ImageLayerType final : public ManagedLayerType {
public:
    // Both must outlive every layer the type makes.
    ImageLayerType(const SecReader& resources, Camera3DManager& cameras) : resources_(resources), cameras_(cameras) {}

    std::shared_ptr<ManagedLayer> create() override;
    // A layer from an "ImgL" record; a foreign tag or version, a short
    // record or a resource name the scenario lacks throws
    // lumo::io::IOFormatException.
    std::shared_ptr<ManagedLayer> createFromStream(lumo::io::InputStream& in) override;
    const char* typeName() const override { return ImageLayer::kTypeName; }

private:
    const SecReader& resources_;
    Camera3DManager& cameras_;
};

}  // namespace tov
