#include "layers/image/ImageLayer.h"

#include "image/cache/ImageResourceCache.h"
#include "layers/manager/LayerValueConversions.h"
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
    return imagePending_ ? imageValue_ : imageIndex_;
}

void ImageLayer::setProperty(int index, double value) {
    if (index != imageprop::kImage) {
        ImageLayerBase::setProperty(index, value);
        return;
    }
    imageValue_ = value;
    imagePending_ = true;
}

void ImageLayer::applyProperties() {
    if (imagePending_) {
        imageIndex_ = floorToInt32(imageValue_);
        image_ = getImageResource(imageIndex_, &resources());
        if (image_ != sourceImage()) setSourceImage(image_);
        imagePending_ = false;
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
    if (!readRecordTag(in, kTag) || lumo::io::readUInt32(in) != kVersion) lumo::io::throwIOFormatException();
    std::shared_ptr<ImageLayer> layer = createImageBasedLayer<ImageLayer>(resources_, &cameras_);
    layer->load(in);
    return layer;
}

}  // namespace tov
