/*
 * Reads a base file and its patch in step, chunk by chunk. readPatchBaseName takes the patch's
 * leading chunk, which must be tagged OLDF. readPatchChunk pairs the next chunks of both streams
 * until an end chunk, and rebuildPatchedBody turns each pair into the patched body.
 */
#include "scenario/file/PatchChunkReader.h"

#include <algorithm>

#include "platform/io/IOException.h"
#include "platform/io/LittleEndian.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/file/PatchDifference.h"

namespace tov {

namespace {

constexpr std::uint32_t kTagOldFile = lumo::io::makeTag("OLDF");
constexpr std::uint32_t kTagEnd = lumo::io::makeTag("ENDS");
constexpr std::uint32_t kMaxChunkLength = 100000000;
constexpr std::uint32_t kMaxBaseName = 1024;

struct ChunkHeader {
    std::uint32_t tag;
    std::uint32_t length;
};

ChunkHeader readChunkHeader(lumo::io::InputStream& in) {
    ChunkHeader h{lumo::io::readUInt32(in), lumo::io::readUInt32(in)};
    if (h.length > kMaxChunkLength) lumo::io::throwIOFormatException();
    return h;
}

// Grows with the bytes that actually arrive, so a damaged length on a short
// stream fails without allocating what it claims.
std::vector<std::uint8_t> readBytes(lumo::io::InputStream& in, std::uint32_t count) {
    // Reads in pieces of 1,048,576 bytes, so a claimed 100,000,000 bytes on a 10-byte stream
    // allocates only one piece before it fails.
    constexpr std::size_t kPiece = 1 << 20;
    std::vector<std::uint8_t> out;
    while (out.size() < count) {
        const std::size_t done = out.size();
        const std::size_t piece = std::min<std::size_t>(kPiece, count - done);
        out.resize(done + piece);
        std::size_t got = 0;
        while (got < piece) {
            const std::size_t n = in.read(out.data() + done + got, piece - got);
            // A read of zero bytes means the stream ended early, and that is treated as malformed
            // input.
            if (n == 0) lumo::io::throwIOFormatException();
            got += n;
        }
    }
    return out;
}

}  // namespace

bool PatchChunk::isEnd() const { return tag == kTagEnd; }

std::string readPatchBaseName(lumo::io::InputStream& patch) {
    const ChunkHeader header = readChunkHeader(patch);
    if (header.tag != kTagOldFile) lumo::io::throwIOFormatException();
    const std::vector<std::uint8_t> body = readBytes(patch, header.length);
    // uint32 and 16 bytes the reader does not interpret, then the counted name.
    constexpr std::size_t kNameAt = 4 + 16;
    // The body must hold the 20 uninterpreted bytes plus the 4-byte name length.
    if (body.size() < kNameAt + 4) lumo::io::throwIOFormatException();
    const std::uint32_t length = lumo::io::readU32Le(body.data() + kNameAt);
    // The name must fit both the 1024-byte cap and the body. The subtraction cannot wrap, because
    // the body was checked above to hold at least 24 bytes.
    if (length > kMaxBaseName || length > body.size() - kNameAt - 4) lumo::io::throwIOFormatException();
    return std::string(body.begin() + kNameAt + 4, body.begin() + kNameAt + 4 + length);
}

PatchChunk readPatchChunk(lumo::io::InputStream& base, lumo::io::InputStream& patch) {
    const ChunkHeader baseHeader = readChunkHeader(base);
    const ChunkHeader patchHeader = readChunkHeader(patch);
    // The two streams must stand at chunks with the same tag, or they are out of step.
    if (baseHeader.tag != patchHeader.tag) lumo::io::throwIOFormatException();
    PatchChunk chunk;
    chunk.tag = baseHeader.tag;
    // An end chunk returns with only its tag; neither stream's body is read.
    if (chunk.isEnd()) return chunk;
    if (patchHeader.length == 0) lumo::io::throwIOFormatException();

    chunk.kind = lumo::io::readByte(patch);
    switch (chunk.kind) {
    case kPatchKeep:
        // A keep chunk's patch body is its kind byte alone.
        if (patchHeader.length != 1) lumo::io::throwIOFormatException();
        chunk.base = readBytes(base, baseHeader.length);
        break;
    case kPatchReplace:
        // The kind byte has already been read, so the patch data is length minus 1. The base body
        // is skipped unread.
        chunk.patch = readBytes(patch, patchHeader.length - 1);
        lumo::io::skipFully(base, baseHeader.length);
        break;
    case kPatchDifference:
        chunk.patch = readBytes(patch, patchHeader.length - 1);
        chunk.base = readBytes(base, baseHeader.length);
        break;
    default:
        lumo::io::throwIOFormatException();
    }
    return chunk;
}

std::vector<std::uint8_t> rebuildPatchedBody(PatchChunk&& chunk) {
    switch (chunk.kind) {
    case kPatchKeep:
        // The chunk is taken by rvalue, so its bytes are moved out rather than copied.
        return std::move(chunk.base);
    case kPatchReplace:
        return std::move(chunk.patch);
    case kPatchDifference:
        return applyDifferenceRecord(chunk.patch, chunk.base);
    default:
        lumo::io::throwIOFormatException();
    }
}

}  // namespace tov
