#include "image/loaders/IarLoader.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "image/loaders/ByteSource.h"
#include "image/loaders/IarDerivedImage.h"
#include "image/loaders/IarRecord.h"
#include "platform/core/ResourceTable.h"
#include "platform/io/IOException.h"
#include "platform/io/LittleEndian.h"

namespace lumo::image {
namespace {

// Archives read in memory must at least hold the file header and the
// information block.
constexpr std::size_t kMinimumArchiveSize = 32;
constexpr std::uint32_t kMaxCapacity = 1u << 30;

struct ArchiveInfo {
    std::int32_t versionCode = 0;
    std::uint32_t count = 0;
};

// Reads the file header and the information block and leaves the source at
// the offset table; false for a bad magic, version or block.
bool readArchiveInfo(ByteSource& source, ArchiveInfo& info) {
    std::uint8_t header[12];
    source.read(header, sizeof header);
    if (source.failed() || std::memcmp(header, "iar ", 4) != 0) return false;
    info.versionCode = iarVersionCode(io::readU16Le(header + 4), io::readU16Le(header + 6));
    const std::uint32_t headerSize = io::readU32Le(header + 8);
    if (info.versionCode == 0 || headerSize < 12) return false;
    source.skip(headerSize - 12);

    std::uint8_t block[20];
    source.read(block, sizeof block);
    if (source.failed()) return false;
    const std::uint32_t blockSize = io::readU32Le(block);
    const std::uint32_t capacity = io::readU32Le(block + 12);
    info.count = io::readU32Le(block + 16);
    if (blockSize < 20 || capacity > kMaxCapacity || info.count > capacity) return false;
    source.skip(blockSize - 20);
    return !source.failed();
}

using SourceFactory = std::function<std::unique_ptr<ByteSource>()>;

// Records that name other records may do so in a cycle, or nest and repeat
// parts so that the work grows without bound. A part already being built
// further up is refused, and so is nesting deeper, loading more parts or
// allocating more picture bytes in one call than any real archive needs, so
// that a small file cannot cost gigabytes of memory and work.
constexpr std::size_t kMaxNesting = 16;
constexpr int kMaxPartLoads = 4096;
constexpr std::uint64_t kMaxPixelBytes = std::uint64_t{512} << 20;

struct LoadContext {
    SourceFactory open;
    std::vector<std::int32_t> chain;  // the records being built, outermost first
    int partLoadsLeft = kMaxPartLoads;
    std::uint64_t pixelBytesLeft = kMaxPixelBytes;
};

// What building a record allocates: its unpacked data, and for the records
// built from others the blank image they draw into.
std::uint64_t pixelCost(const IarRecordHeader& header) {
    std::uint64_t cost = header.dataUnpacked;
    if (header.type & (iar::kDeltaBit | iar::kComposedBit)) cost += std::uint64_t{header.width} * header.height * 4;
    return cost;
}

std::unique_ptr<Image> loadRecord(LoadContext& context, std::int32_t imageNumber, bool withExtraInfo);

class ChainedIarSource : public IarSource {
public:
    explicit ChainedIarSource(LoadContext& context) : context_(context) {}

    std::unique_ptr<Image> loadPart(std::int32_t imageNumber) override {
        auto& chain = context_.chain;
        if (std::find(chain.begin(), chain.end(), imageNumber) != chain.end()) return nullptr;
        if (chain.size() >= kMaxNesting || context_.partLoadsLeft <= 0) return nullptr;
        --context_.partLoadsLeft;
        chain.push_back(imageNumber);
        std::unique_ptr<Image> part = loadRecord(context_, imageNumber, false);
        chain.pop_back();
        return part;
    }

private:
    LoadContext& context_;
};

// Values 4 to 7 of the record's extra block: x numerator, x denominator,
// y numerator, y denominator. An axis with a value below 1 (unset, or a
// damaged record) stays 1/1.
ResolutionRatio resolutionFromExtra(const std::array<std::int32_t, 8>& extra) {
    ResolutionRatio ratio;
    if (extra[4] > 0 && extra[5] > 0) {
        ratio.xNumerator = extra[4];
        ratio.xDenominator = extra[5];
    }
    if (extra[6] > 0 && extra[7] > 0) {
        ratio.yNumerator = extra[6];
        ratio.yDenominator = extra[7];
    }
    return ratio;
}

std::unique_ptr<Image> buildImage(LoadContext& context, const IarRecordHeader& header, IarRecordBody& body) {
    ChainedIarSource parts(context);
    switch (header.type & iar::kKindMask) {
    case iar::kDeltaRgb:
    case iar::kDeltaArgb: return buildIarDeltaImage(header, body.data, parts);
    case iar::kComposedRgb:
    case iar::kComposedArgb: return buildIarComposedImage(header, body.data, parts);
    default: return buildIarPlainImage(header, body);
    }
}

std::unique_ptr<Image> loadRecord(LoadContext& context, std::int32_t imageNumber, bool withExtraInfo) {
    if (imageNumber < 0) return nullptr;
    std::unique_ptr<ByteSource> source = context.open();
    if (!source || source->failed()) return nullptr;

    ArchiveInfo info;
    if (!readArchiveInfo(*source, info)) return nullptr;
    const auto number = static_cast<std::uint32_t>(imageNumber);
    if (number >= info.count) return nullptr;
    const std::size_t entrySize = info.versionCode < 3000 ? 4 : 8;
    source->skip(static_cast<std::int64_t>(entrySize * number));
    std::uint8_t entry[8] = {};
    source->read(entry, entrySize);
    const std::uint64_t offset = entrySize == 4 ? io::readU32Le(entry) : io::readU64Le(entry);
    source->seekTo(offset);
    if (source->failed()) return nullptr;

    const IarRecordHeader header = readIarRecordHeader(*source, info.versionCode);
    if (source->failed() || !checkIarRecordHeader(header, info.versionCode)) return nullptr;
    // The file format allows sides the image model refuses; nothing is read
    // or allocated for them.
    if (!acceptImageSize(header.width, header.height)) return nullptr;
    const std::uint64_t cost = pixelCost(header);
    if (cost > context.pixelBytesLeft) return nullptr;
    context.pixelBytesLeft -= cost;
    IarRecordBody body;
    if (!readIarRecordBody(*source, header, body)) return nullptr;
    if (header.type & iar::kNotLoadedBits) return nullptr;
    // Parts open the archive again for themselves.
    source.reset();

    std::unique_ptr<Image> image = buildImage(context, header, body);
    if (image) image->setResolution(resolutionFromExtra(header.extra));
    if (image && withExtraInfo) {
        auto extra = std::make_unique<ImageExtraInfo>();
        extra->values = header.extra;
        image->setExtraInfo(std::move(extra));
    }
    return image;
}

std::unique_ptr<Image> loadGuarded(SourceFactory open, std::int32_t imageNumber, bool withExtraInfo) {
    try {
        LoadContext context{std::move(open), {imageNumber}};
        return loadRecord(context, imageNumber, withExtraInfo);
    } catch (const io::IOException&) {
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<Image> loadIar(const std::u16string& path, std::int32_t imageNumber, bool withExtraInfo) {
    if (imageNumber < 0) return nullptr;
    return loadGuarded([&path] { return std::make_unique<FileByteSource>(path); }, imageNumber, withExtraInfo);
}

std::unique_ptr<Image> loadIarFromMemory(std::span<const std::uint8_t> bytes, std::int32_t imageNumber,
                                         bool withExtraInfo) {
    if (imageNumber < 0 || bytes.size() < kMinimumArchiveSize) return nullptr;
    return loadGuarded([bytes] { return std::make_unique<SpanByteSource>(bytes); }, imageNumber, withExtraInfo);
}

std::unique_ptr<Image> loadIarFromResource(std::string_view name, std::int32_t imageNumber, bool withExtraInfo) {
    if (imageNumber < 0) return nullptr;
    const auto resource = core::findResource("IAR", name);
    if (!resource) return nullptr;
    return loadIarFromMemory(*resource, imageNumber, withExtraInfo);
}

std::int32_t getIarImageCount(const std::u16string& path) {
    try {
        FileByteSource source(path);
        ArchiveInfo info;
        if (source.failed() || !readArchiveInfo(source, info)) return -1;
        return static_cast<std::int32_t>(info.count);
    } catch (const io::IOException&) {
    } catch (const std::bad_alloc&) {
    }
    return -1;
}

}  // namespace lumo::image
