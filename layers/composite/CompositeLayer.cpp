/*
 * Implements the composite layer. The composer member collects the children's invalidated
 * rectangles and renders them into an image, which comes back through setSourceImage and is
 * applied at once. The IMAGE property can still set a resource image until the next composition.
 * Points move between parent and children through the image component's mapping. The layer is
 * saved as a tagged, versioned record of properties and filters, which the type's createFromStream
 * reads back.
 */
#include "layers/composite/CompositeLayer.h"

#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/exec/ContextHolder.h"

namespace tov {
namespace {

constexpr std::string_view kTag = "ComL";
constexpr std::uint32_t kVersion = 0;

}  // namespace

CompositeLayer::CompositeLayer(const SecReader& resources, Camera3DManager* cameras)
    : ImageLayerBase(resources, cameras), composer_(*this, *this) {
    // Children stay off the screen from the start, because only the composed image is shown.
    setChildrenVisible(false);
}

CompositeLayer::~CompositeLayer() = default;

double CompositeLayer::getProperty(int index) {
    if (index != imageprop::kImage) return ImageLayerBase::getProperty(index);
    // A pending IMAGE value wins over the chosen one, so a read between a set and applyProperties
    // returns the set value.
    return pendingValues().valueOr(imageprop::kImage, image_.index());
}

void CompositeLayer::applyProperties() {
    // A resource shows until the next composition replaces it; none keeps
    // what the children made.
    if (const double* value = pendingValues().valuePointer(imageprop::kImage)) {
        image_.choose(*value, resources());
        if (image_.image()) ImageLayerBase::setSourceImage(image_.image());
    }
    // The base properties are applied after the source is swapped, so they act on the new image.
    ImageLayerBase::applyProperties();
}

void CompositeLayer::onChildInvalidated(const lumo::Rect& rect, lumo::imagecompo::Component*) {
    composer_.invalidate(rect);
}

bool CompositeLayer::mapToContent(lumo::imagecompo::Point& point) const {
    // A point the transform cannot map keeps its old value and false is returned; mapFromContent
    // below follows the same rule.
    const lumo::imagecompo::MappedPoint mapped = ImageDrawComponentImpl::mapFromParent(point.x, point.y);
    if (!mapped.valid) return false;
    point = {mapped.x, mapped.y};
    return true;
}

bool CompositeLayer::mapFromContent(lumo::imagecompo::Point& point) const {
    const lumo::imagecompo::MappedPoint mapped = ImageDrawComponentImpl::mapToParent(point.x, point.y);
    if (!mapped.valid) return false;
    point = {mapped.x, mapped.y};
    return true;
}

void CompositeLayer::setSourceImage(std::shared_ptr<lumo::image::Image> image) {
    // The same image was repainted in place: it is taken again all the same,
    // so that the filters run over the new pixels and the screen repaints them.
    ImageLayerBase::setSourceImage(std::move(image));
    applyProperties();
}

void CompositeLayer::save(lumo::io::OutputStream& out) {
    // Write order: tag, u32 version, the image property block, then the filters; load reads the
    // last two in that same order.
    writeRecordTag(out, kTag);
    lumo::io::writeUInt32(out, kVersion);
    writeProperties(out, imageprop::kCount);
    writeFilters(out);
}

void CompositeLayer::load(lumo::io::InputStream& in) {
    // The tag and version were already consumed by createFromStream.
    readProperties(in, imageprop::kCount);
    readFilters(in);
    applyProperties();
}

std::shared_ptr<ManagedLayer> CompositeLayerType::create() {
    return createImageBasedLayer<CompositeLayer>(resources_, &cameras_);
}

std::shared_ptr<ManagedLayer> CompositeLayerType::createFromStream(lumo::io::InputStream& in) {
    // A mismatched tag or version throws before any layer is made.
    if (!readRecordTag(in, kTag) || lumo::io::readUInt32(in) != kVersion) lumo::io::throwIOFormatException();
    std::shared_ptr<CompositeLayer> layer = createImageBasedLayer<CompositeLayer>(resources_, &cameras_);
    layer->load(in);
    return layer;
}

}  // namespace tov
