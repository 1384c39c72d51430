/*
 * Keeps one mark per entry of the scenario reader's resource table and lends the bit array to the
 * reader as its recorder for as long as the list lives. Marks are saved by resource name and
 * loaded back by looking each name up again.
 */
#include "engine/readmarks/ResourceReadCheckList.h"

#include <string>

#include "platform/io/StreamReadWrite.h"
#include "scenario/file/SecReader.h"

namespace tov {

ResourceReadCheckList::ResourceReadCheckList(SecReader& reader) : reader_(reader) {
    reset();
    reader_.setResourceUseRecorder(&used_);
}

ResourceReadCheckList::~ResourceReadCheckList() {
    // Another list may have attached to the same reader since, so its recorder is left in place.
    if (reader_.resourceUseRecorder() == &used_) reader_.setResourceUseRecorder(nullptr);
}

bool ResourceReadCheckList::isUsed(std::int32_t index) const {
    return index >= 0 && used_.get(static_cast<std::size_t>(index));
}

void ResourceReadCheckList::markUsed(std::int32_t index) {
    if (index >= 0) used_.set(static_cast<std::size_t>(index), true);
}

bool ResourceReadCheckList::reset() {
    used_.resize(static_cast<std::size_t>(reader_.resourceCount()));
    return true;
}

void ResourceReadCheckList::save(lumo::io::OutputStream& out) {
    for (std::size_t i = 0; i < used_.bitCount(); ++i) {
        if (!used_.get(i)) continue;
        // Unnamed resources are skipped because an empty name would be written as the int32 0 that
        // load reads as the end.
        const std::string name = reader_.getResourceName(static_cast<std::int32_t>(i));
        if (!name.empty()) lumo::io::writeString(out, name);
    }
    lumo::io::writeInt32(out, 0);
}

bool ResourceReadCheckList::load(lumo::io::InputStream& in) {
    for (;;) {
        const std::string name = lumo::io::readString(in, kMaxNameBytes);
        // The empty name is the trailing int32 0 that save writes.
        if (name.empty()) return true;
        // Loading only adds marks and never clears one, so call reset first for a clean load.
        markUsed(reader_.findResourceIndex(name));
    }
}

}  // namespace tov
