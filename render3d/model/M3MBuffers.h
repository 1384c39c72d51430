#pragma once
// The raw data of a model and the two buffers that lay it out: vertices of a
// fixed stride and indices of 2 or 4 bytes, both in "BytA" children.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "render3d/model/M3MObject.h"

namespace lumo::gl::m3m {

class M3MByteArray : public M3MObject {
public:
    const std::vector<std::uint8_t>& getData() const { return data_; }
    // The bytes themselves, for a model baked in place once it has loaded.
    std::uint8_t* data() { return data_.data(); }

protected:
    // Exactly payloadSize bytes, read in bounded pieces.
    void readPayload() override;

private:
    std::vector<std::uint8_t> data_;
};

// Where the two texture-coordinate floats lie in a vertex of the given vertex
// format code: after the position and whatever the position bits, the normal,
// the point size and the diffuse colour add.
std::uint32_t textureCoordinateOffset(std::uint32_t formatCode);

class M3MVertexBuffer : public M3MObject {
public:
    // The widest vertex a buffer may have.
    static constexpr std::uint32_t kMaxStride = 128;

    std::uint32_t getFormat() const { return format_; }
    std::uint32_t getStride() const { return stride_; }
    std::uint32_t getVertexCount() const { return vertexCount_; }
    const std::shared_ptr<M3MByteArray>& getData() const { return data_; }
    std::uint32_t getPositionOffset() const { return 0; }
    std::uint32_t getTextureCoordinateOffset() const { return texCoordOffset_; }

    // Vertex i's x, y, z and u, v; zeros for an i past the last vertex.
    std::array<float, 3> getPosition(std::uint32_t i) const;
    std::array<float, 2> getTextureCoordinates(std::uint32_t i) const;
    // Replaces vertex i's x, y, z; nothing for an i past the last vertex.
    void setPosition(std::uint32_t i, const std::array<float, 3>& position);

protected:
    void addChild(const std::shared_ptr<M3MObject>& child) override;
    void readPayload() override;
    // The stride leaves room for the position and the texture coordinates
    // and the data holds exactly stride * count bytes.
    void validate() const override;

private:
    template <std::size_t N>
    std::array<float, N> floatsAt(std::uint32_t i, std::uint32_t offset) const;

    std::uint32_t format_ = 0;
    std::uint32_t stride_ = 0;
    std::uint32_t vertexCount_ = 0;
    std::uint32_t texCoordOffset_ = 0;
    std::shared_ptr<M3MByteArray> data_;
};

class M3MIndexBuffer : public M3MObject {
public:
    std::uint32_t getIndexSize() const { return indexSize_; }
    std::uint32_t getIndexCount() const { return indexCount_; }
    const std::shared_ptr<M3MByteArray>& getData() const { return data_; }

    // The index at position i; 0xFFFFFFFF for an index size other than 2 or 4
    // and for an i past the last index.
    std::uint32_t getIndex(std::uint32_t i) const;

protected:
    void addChild(const std::shared_ptr<M3MObject>& child) override;
    void readPayload() override;
    // 2- or 4-byte indices, exactly size * count bytes of data.
    void validate() const override;

private:
    std::uint32_t indexSize_ = 0;
    std::uint32_t indexCount_ = 0;
    std::shared_ptr<M3MByteArray> data_;
};

}  // namespace lumo::gl::m3m
