/*
 * Reads the vertex and index buffer chunks and gives typed access to their bytes. readPayload
 * stores the header numbers, addChild takes the byte-array child, and validate ties them together.
 * Once validation has passed, the accessors can index data_ by stride or index size; each one also
 * refuses a position past its count.
 */
#include "render3d/model/M3MBuffers.h"

#include <cstring>

#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"

namespace lumo::gl::m3m {

void M3MByteArray::readPayload() { data_ = io::readBytes(stream(), getHeader().payloadSize); }

std::uint32_t textureCoordinateOffset(std::uint32_t formatCode) {
    // Indexed by the position bits (code & 0xE) when bit 0x4000 is clear.
    static constexpr std::uint32_t kAfterPosition[8] = {0, 12, 16, 12, 16, 20, 24, 28};
    // With code 0x0012 the table slot is 1, giving offset 12, and bit 0x10 adds 12 for 24. With
    // bit 0x4000 set the table is skipped and the offset starts at 0.
    std::uint32_t offset = (formatCode & 0x4000) ? 0 : kAfterPosition[(formatCode & 0xE) >> 1];
    if (formatCode & 0x1000) offset += 4;
    if (formatCode & 0x10) offset += 12;
    if (formatCode & 0x40) offset += 4;
    return offset;
}

void M3MVertexBuffer::addChild(const std::shared_ptr<M3MObject>& child) {
    // A child that is not a byte array is ignored; a later byte array replaces an earlier one.
    if (auto bytes = std::dynamic_pointer_cast<M3MByteArray>(child)) data_ = std::move(bytes);
}

void M3MVertexBuffer::readPayload() {
    format_ = readUInt32();
    stride_ = readUInt32();
    vertexCount_ = readUInt32();
    // The offset is fixed when the header is read, so validate can test it against the stride.
    texCoordOffset_ = textureCoordinateOffset(format_);
}

void M3MVertexBuffer::validate() const {
    // Products in 64 bits: in 32 a huge count could wrap onto the data length.
    const bool fits = stride_ <= kMaxStride && stride_ >= 12 && stride_ >= texCoordOffset_ + 8 && data_ &&
                      std::uint64_t{stride_} * vertexCount_ == data_->getData().size();
    if (!fits) io::throwIOFormatException();
}

template <std::size_t N>
std::array<float, N> M3MVertexBuffer::floatsAt(std::uint32_t i, std::uint32_t offset) const {
    std::array<float, N> out{};
    // memcpy avoids any alignment requirement on the byte data. The bounds rest on validate: the
    // data size equals stride * count, and the position and texture coordinates lie inside the
    // stride.
    if (i < vertexCount_) std::memcpy(out.data(), data_->getData().data() + std::size_t{i} * stride_ + offset, 4 * N);
    return out;
}

std::array<float, 3> M3MVertexBuffer::getPosition(std::uint32_t i) const { return floatsAt<3>(i, 0); }

std::array<float, 2> M3MVertexBuffer::getTextureCoordinates(std::uint32_t i) const {
    return floatsAt<2>(i, texCoordOffset_);
}

void M3MVertexBuffer::setPosition(std::uint32_t i, const std::array<float, 3>& position) {
    if (i < vertexCount_) std::memcpy(data_->data() + std::size_t{i} * stride_, position.data(), sizeof position);
}

void M3MIndexBuffer::addChild(const std::shared_ptr<M3MObject>& child) {
    if (auto bytes = std::dynamic_pointer_cast<M3MByteArray>(child)) data_ = std::move(bytes);
}

void M3MIndexBuffer::readPayload() {
    indexSize_ = readUInt32();
    indexCount_ = readUInt32();
}

void M3MIndexBuffer::validate() const {
    const bool fits = (indexSize_ == 2 || indexSize_ == 4) && data_ &&
                      std::uint64_t{indexSize_} * indexCount_ == data_->getData().size();
    if (!fits) io::throwIOFormatException();
}

std::uint32_t M3MIndexBuffer::getIndex(std::uint32_t i) const {
    if (i >= indexCount_ || (indexSize_ != 2 && indexSize_ != 4)) return 0xFFFFFFFFu;
    const std::uint8_t* p = data_->getData().data() + std::size_t{i} * indexSize_;
    // Indices are little-endian and built byte by byte, so the host's byte order does not matter;
    // bytes 0x34 0x12 give 0x1234.
    std::uint32_t value = p[0] | std::uint32_t{p[1]} << 8;
    if (indexSize_ == 4) value |= std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
    return value;
}

}  // namespace lumo::gl::m3m
