#pragma once
// A layer that shows the layers under it as one picture. Its children are
// hidden from the screen (neither painted nor hit there); the composite
// renders them into a cached image of its own, which becomes its source
// image, so opacity, blend mode, transforms, filters and 3D placement apply
// to the group as one. Points pass to the children through the image
// transform. Until the first composition, and without children, it shows
// nothing. Registered as "CompositeLayer"; saved as "ComL": the tag, a u32
// version 0, properties 0 to 71 and the filter sequence. The children are
// not in the record: they are ordinary layers saved with the composite as
// their parent.

#include <cstdint>
#include <memory>

#include "layers/image/ImageLayerBase.h"
#include "layers/image/ResourceImage.h"
#include "screen/compo/CompositeComponentImpl.h"

namespace tov {

class CompositeLayer final : public ImageLayerBase {
public:
    static constexpr const char* kTypeName = "CompositeLayer";

    CompositeLayer(const SecReader& resources, Camera3DManager* cameras);
    ~CompositeLayer() override;

    const char* typeName() const override { return kTypeName; }
    void save(lumo::io::OutputStream& out) override;
    // Reads the record after its tag and version and updates once.
    void load(lumo::io::InputStream& in);

    // IMAGE still loads a resource image as the source; the next composition
    // replaces it.
    double getProperty(int index) override;
    void applyProperties() override;

    // ---- Component ----
    // Collects the rectangle for the next composition; nothing goes on to
    // the composite's own parent before that.
    void onChildInvalidated(const lumo::Rect& rect, lumo::imagecompo::Component* sender) override;
    bool mapToContent(lumo::imagecompo::Point& point) const override;
    bool mapFromContent(lumo::imagecompo::Point& point) const override;

    // The composed image: a new one becomes the source; the same one,
    // repainted where it was out of date, is shown again.
    void setSourceImage(std::shared_ptr<lumo::image::Image> image);

    const lumo::imagecompo::ComponentCompositor& compositor() const { return composer_.compositor(); }

private:
    lumo::imagecompo::CompositeComponentImpl<CompositeLayer> composer_;
    ResourceImage image_;
};

class CompositeLayerType final : public ManagedLayerType {
public:
    // Both must outlive every layer the type makes.
    CompositeLayerType(const SecReader& resources, Camera3DManager& cameras)
        : resources_(resources), cameras_(cameras) {}

    std::shared_ptr<ManagedLayer> create() override;
    // A layer from a "ComL" record; a foreign tag or version and a short or
    // damaged record throw lumo::io::IOFormatException.
    std::shared_ptr<ManagedLayer> createFromStream(lumo::io::InputStream& in) override;
    const char* typeName() const override { return CompositeLayer::kTypeName; }

private:
    const SecReader& resources_;
    Camera3DManager& cameras_;
};

}  // namespace tov
