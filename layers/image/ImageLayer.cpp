/*
 * Image layer that shows one scenario image resource, chosen by the IMAGE property, on top of the
 * shared image layer behaviour. A pending IMAGE value is resolved in applyProperties, which hands
 * a new image to the base as its source before the base's update runs. save writes the tag,
 * version, properties and filters. The type reads the tag and version itself and then lets load
 * read the rest and apply it once.
 */
#include "layers/image/ImageLayer.h"

#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/exec/ContextHolder.h"

namespace tov {
namespace {

constexpr std::string_view kTag = "ImgL";
constexpr std::uint32_t kVersion = 0;

}  // namespace

double ImageLayer::getProperty(int index) {
    if (index != imageprop::kImage) return ImageLayerBase::getProperty(index);
    // The pending value is returned until applyProperties consumes it, so a read right after a
    // write sees what was written.
    return pendingValues().valueOr(imageprop::kImage, image_.index());
}

void ImageLayer::applyProperties() {
    if (const double* value = pendingValues().valuePointer(imageprop::kImage)) {
        image_.choose(*value, resources());
        // Comparing pointers avoids flagging the source as changed, which would rerun the filters,
        // when the same image is chosen again.
        if (image_.image() != sourceImage()) setSourceImage(image_.image());
    }
    ImageLayerBase::applyProperties();
}

void ImageLayer::save(lumo::io::OutputStream& out) {
    writeRecordTag(out, kTag);
    lumo::io::writeUInt32(out, kVersion);
    writeProperties(out, imageprop::kCount);
    writeFilters(out);
}

void ImageLayer::load(lumo::io::InputStream& in) {
    readProperties(in, imageprop::kCount);
    readFilters(in);
    applyProperties();
}

std::shared_ptr<ManagedLayer> ImageLayerType::create() {
    return createImageBasedLayer<ImageLayer>(resources_, &cameras_);
}

std::shared_ptr<ManagedLayer> ImageLayerType::createFromStream(lumo::io::InputStream& in) {
    // The record is checked before any layer is built, so a foreign record creates nothing.
    if (!readRecordTag(in, kTag) || lumo::io::readUInt32(in) != kVersion) lumo::io::throwIOFormatException();
    std::shared_ptr<ImageLayer> layer = createImageBasedLayer<ImageLayer>(resources_, &cameras_);
    layer->load(in);
    return layer;
}

}  // namespace tov
