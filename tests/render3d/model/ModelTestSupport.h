#pragma once
// Loading model bytes, shared by the model reader tests.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/io/MemoryInputStream.h"
#include "render3d/model/M3MBuffers.h"
#include "render3d/model/M3MFile.h"
#include "render3d/model/M3MMesh.h"
#include "render3d/model/M3MModel.h"
#include "tests/support/ModelTouch.h"
#include "tests/support/ModelWriter.h"

namespace velmarin::test {

inline std::shared_ptr<lumo::gl::m3m::M3MFile> loadModelBytes(const std::vector<std::uint8_t>& bytes) {
    lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
    return lumo::gl::m3m::loadModelFile(in);
}

// A version-2 file whose model holds the given children.
inline std::vector<std::uint8_t> modelFileWith(std::vector<ModelChunk> modelChildren) {
    // Built without an initializer list, which would copy every child.
    std::vector<ModelChunk> top;
    top.push_back(versionChunk(1));
    top.push_back(modelChunk(2, -1, std::move(modelChildren)));
    return fileChunk(0, std::move(top)).bytes();
}

}  // namespace velmarin::test
