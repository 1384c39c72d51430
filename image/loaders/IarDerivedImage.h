#pragma once
// The archive records built from other records: delta images (a base record
// with rows of changed pixels) and composed images (records drawn and masked
// onto a blank image by a small code). They fetch the records they name
// through an IarSource.

#include <cstdint>
#include <memory>

#include "image/Image.h"
#include "image/loaders/IarRecord.h"

namespace lumo::image {

class IarSource {
public:
    virtual ~IarSource() = default;
    // A new image of the same archive, without extra info, or null.
    virtual std::unique_ptr<Image> loadPart(std::int32_t imageNumber) = 0;
};

// Types 0x081C and 0x083C; null when the base is missing or the rows leave the
// image or the code.
std::unique_ptr<Image> buildIarDeltaImage(const IarRecordHeader& header, const ImageMemoryPtr& data,
                                          IarSource& source);
// Types 0x101C and 0x103C; null for a missing part or a malformed code.
std::unique_ptr<Image> buildIarComposedImage(const IarRecordHeader& header, const ImageMemoryPtr& data,
                                             IarSource& source);

}  // namespace lumo::image
