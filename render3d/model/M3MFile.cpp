/*
 * Reads the root chunk of a model file. addChild keeps the version and model children, and
 * validate demands version 2 and a model. loadModelFile runs a fresh M3MObjectManagerConcrete over
 * the stream.
 */
#include "render3d/model/M3MFile.h"

#include "platform/io/IOException.h"
#include "render3d/model/M3MModel.h"
#include "render3d/model/M3MObjectManager.h"

namespace lumo::gl::m3m {

void M3MFileVersion::readPayload() {
    version_ = readUInt32();
    readUInt32();  // a second number that has no meaning here
}

void M3MFile::addChild(const std::shared_ptr<M3MObject>& child) {
    if (auto version = std::dynamic_pointer_cast<M3MFileVersion>(child)) {
        version_ = std::move(version);
    } else if (auto model = std::dynamic_pointer_cast<M3MModel>(child)) {
        model_ = std::move(model);
    }
}

void M3MFile::validate() const {
    if (!version_ || version_->getVersion() != M3MFileVersion::kVersion || !model_) io::throwIOFormatException();
}

std::shared_ptr<M3MFile> loadModelFile(io::InputStream& stream) {
    M3MObjectManagerConcrete registry;
    auto file = std::dynamic_pointer_cast<M3MFile>(registry.loadObject(stream));
    // A stream whose top chunk loads as any other object type is rejected like malformed data.
    if (!file) io::throwIOFormatException();
    return file;
}

}  // namespace lumo::gl::m3m
