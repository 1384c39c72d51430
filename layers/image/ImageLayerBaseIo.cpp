// The saved form of an image-based layer's properties and filters.

#include <bit>

#include "layers/image/ImageLayerBase.h"
#include "layers/manager/LayerValueConversions.h"
#include "layers/manager/LayerPropertyInfo.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/file/ResourceRef.h"

namespace tov {
namespace {

// A property is saved as a resource reference only when it has a descriptor whose kind is not
// kNumber; an index with no descriptor is saved as a double.
bool namesResource(const LayerPropertyInfo* info) {
    return info != nullptr && info->resourceKind != LayerPropertyInfo::kNumber;
}

}  // namespace

// Values come from getProperty, so a value set but not yet applied is saved as it waits. A
// resource-naming value is floored first, so 3.7 is saved as the name of resource 3.
void ImageLayerBase::writeProperties(lumo::io::OutputStream& out, int count) {
    for (int index = 0; index < count; ++index) {
        const double value = getProperty(index);
        if (namesResource(propertyInfo(index))) {
            writeResourceRef(out, floorToInt32(value), resources_);
        } else {
            // The double's 64 bits go out unchanged as an integer; readProperties casts the same
            // 64 bits back to a double.
            lumo::io::writeUInt64(out, std::bit_cast<std::uint64_t>(value));
        }
    }
}

// Must use the same count and descriptor order that writeProperties used, since the stream has no
// per-property tags.
void ImageLayerBase::readProperties(lumo::io::InputStream& in, int count) {
    for (int index = 0; index < count; ++index) {
        double value = 0.0;
        if (namesResource(propertyInfo(index))) {
            value = readResourceRef(in, resources_);
        } else {
            value = std::bit_cast<double>(lumo::io::readInt64(in));
        }
        // Through setProperty, so a loaded value goes into the pending set like any other write.
        setProperty(index, value);
    }
}

void ImageLayerBase::readFilters(lumo::io::InputStream& in) {
    std::unique_ptr<imagefilter::FilterSequence> filters = imagefilter::FilterSequence::read(in, resources_);
    // The exception is thrown before filters_ is assigned, so a failed read leaves the old
    // sequence in place.
    if (!filters) lumo::io::throwIOFormatException();
    filters_ = std::move(filters);
    // The next update filters the source through the new sequence.
    sourceChanged_ = true;
}

void ImageLayerBase::writeFilters(lumo::io::OutputStream& out) const { filters_->write(out, resources_); }

}  // namespace tov
