/*
 * Turns a scenario file, or a patch file together with its base scenario, into the reader's state.
 * open checks the header and then takes one of two paths: it walks the file's tagged chunks, or it
 * rebuilds each chunk from the base and the patch. Both paths hand every body to dispatchChunk,
 * which parses it in memory and overwrites the fields for that tag. After the last chunk,
 * checkVariableSizes bounds the game and system variable types, and any exception along the way
 * becomes a logged refusal. The lookups below only read the parsed state and fall back to the
 * caller's default when a value is absent.
 */
#include "scenario/file/SecReader.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/i18n/MessageId.h"
#include "platform/io/FileInputStream.h"
#include "platform/io/FileSystem.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/file/BoundedRead.h"
#include "scenario/file/CodeScrambling.h"
#include "scenario/file/PatchChunkReader.h"
#include "scenario/file/SecFormat.h"
#include "scenario/file/SecReaderLog.h"
#include "scenario/file/TypeNodeReader.h"
#include "scenario/vm/VMException.h"

namespace tov {
namespace {

using lumo::io::MemoryInputStream;

// Returns the same bits as a signed value, and only for a page that checkCodePage accepts, so
// later decodeText calls never see a rejected page.
std::int32_t readCodePage(MemoryInputStream& in) {
    const std::uint32_t cp = lumo::io::readUInt32(in);
    if (!checkCodePage(cp)) lumo::io::throwIOFormatException();
    return static_cast<std::int32_t>(cp);
}

// Each name is a terminated byte string decoded with the option code page in force when this chunk
// is dispatched.
std::vector<std::u16string> readRequiredFiles(MemoryInputStream& in, std::int32_t codePage) {
    std::vector<std::u16string> files;
    const std::uint32_t count = lumo::io::readUInt32(in);
    for (std::uint32_t i = 0; i < count; ++i) files.push_back(decodeText(lumo::io::readCString(in), codePage));
    return files;
}

// Unlike required files, names stay raw bytes and are not decoded.
std::vector<NamedValue> readNamedValues(MemoryInputStream& in) {
    std::vector<NamedValue> values;
    const std::uint32_t count = lumo::io::readUInt32(in);
    for (std::uint32_t i = 0; i < count; ++i) {
        NamedValue v;
        v.name = lumo::io::readCString(in);
        v.value = lumo::io::readUInt32(in);
        values.push_back(std::move(v));
    }
    return values;
}

// The kAnchorOffsets16 flag picks 2-byte offsets instead of 4-byte ones. The byte need is checked
// in 64 bits before the resize, so a huge count is refused without allocating; for example, 1000
// offsets of 16 bits need 2000 bytes left in the body.
ZoneAnchorBlock readAnchorBlock(MemoryInputStream& in) {
    ZoneAnchorBlock block;
    const std::uint32_t flags = lumo::io::readUInt32(in);
    block.offsets16 = (flags & kAnchorOffsets16) != 0;
    block.base = lumo::io::readUInt32(in);
    block.firstKey = lumo::io::readUInt32(in);
    const std::uint32_t count = lumo::io::readUInt32(in);
    const unsigned unit = block.offsets16 ? 2 : 4;
    requireBytes(in, std::uint64_t{count} * unit);
    block.offsets.resize(count);
    for (std::uint32_t& offset : block.offsets) {
        offset = block.offsets16 ? lumo::io::readUInt16(in) : lumo::io::readUInt32(in);
    }
    return block;
}

std::vector<CodeZone> readCodeZones(MemoryInputStream& in) {
    std::vector<CodeZone> zones;
    const std::uint32_t count = lumo::io::readUInt32(in);
    for (std::uint32_t i = 0; i < count; ++i) {
        CodeZone zone;
        zone.name = lumo::io::readCString(in);
        zone.position = lumo::io::readUInt32(in);
        zones.push_back(std::move(zone));
    }
    // The anchor section is optional: a body that ends right after the zones gives zones without
    // anchors.
    if (in.remaining() == 0) return zones;
    // Anything but the anchor tag after the zones is ignored.
    if (lumo::io::readUInt32(in) != kTagZoneAnchors) return zones;
    // One group of blocks is read per zone, in zone order. Empty blocks are dropped, so every kept
    // block has at least one offset.
    for (CodeZone& zone : zones) {
        const std::uint32_t blocks = lumo::io::readUInt32(in);
        for (std::uint32_t b = 0; b < blocks; ++b) {
            ZoneAnchorBlock block = readAnchorBlock(in);
            if (!block.offsets.empty()) zone.anchorBlocks.push_back(std::move(block));
        }
    }
    return zones;
}

// The need is counted in 64 bits, two bytes per unit, so a count near 2^32 cannot wrap the check.
std::u16string readUnits(MemoryInputStream& in, std::uint32_t count) {
    requireBytes(in, std::uint64_t{count} * 2);
    return lumo::io::readWChars(in, count);
}

// Writes only into the caller's variables; dispatchChunk moves them into the reader after a full
// read, so a failure leaves the earlier DSPI data in place.
void readDspi(MemoryInputStream& in, std::int32_t codePage, std::u16string& text, std::vector<DspiEntry>& entries) {
    text = decodeText(readCountedString(in, kMaxDspiString), codePage);
    const std::uint32_t count = lumo::io::readUInt32(in);
    if (count > kMaxDspiEntries) lumo::io::throwIOFormatException();
    entries.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        DspiEntry e;
        e.name = decodeText(readCountedString(in, kMaxDspiString), codePage);
        e.first = lumo::io::readInt32(in);
        e.second = lumo::io::readInt32(in);
        const std::uint32_t n = lumo::io::readUInt32(in);
        if (n > kMaxDspiUnits) lumo::io::throwIOFormatException();
        // Both unit strings of an entry share the single count n.
        e.firstUnits = readUnits(in, n);
        e.secondUnits = readUnits(in, n);
        entries.push_back(std::move(e));
    }
}

}  // namespace

// The returned magic is how open chooses between the patch path and the plain chunk path.
std::uint32_t readSecHeader(lumo::io::InputStream& in) {
    const std::uint32_t magic = lumo::io::readUInt32(in);
    if (magic != kSecMagic && magic != kSepMagic) lumo::io::throwIOFormatException();
    if (lumo::io::readUInt32(in) != kSecVersion) lumo::io::throwIOFormatException();
    return magic;
}

// An empty folder means the full path could not be found; this logs its own message and never
// opens the file.
bool SecReader::open(const std::u16string& path) {
    const std::u16string folder = lumo::io::fs::getFullPathDirectory(path);
    if (folder.empty()) {
        logSecNoFullPath();
        return false;
    }
    lumo::io::FileInputStream in(path);
    // Holds a message id, which logSecRefused translates, or for other exceptions their what()
    // text. It is set by whichever handler runs.
    std::optional<std::string> refusal;
    try {
        // A stream that failed to open is reported like any other read error.
        if (!in.isOpen()) throw lumo::io::IOException();
        if (readSecHeader(in) == kSepMagic) {
            readPatch(in, folder);
        } else {
            readChunks(in);
        }
        // Runs only after every chunk, because the types chunk and the variables chunk can come in
        // either order.
        checkVariableSizes();
    } catch (const lumo::io::IOFormatException&) {
        refusal = lumo::i18n::messageId("the file is damaged or not a scenario file");
    } catch (const lumo::io::IOException&) {
        refusal = lumo::i18n::messageId("the file cannot be read");
    } catch (const std::exception& e) {
        // The type table's own refusals (VMException) mean a damaged file too.
        refusal = e.what();
    }
    // The file is closed on success and on refusal alike, before anything is logged.
    in.close();
    if (refusal) {
        logSecRefused(path, refusal->c_str());
        return false;
    }
    // The path and folder are stored only on success.
    path_ = path;
    folder_ = folder;
    return true;
}

// Each chunk is a tag, a length and a body. The loop leaves only at the end tag or by an
// exception.
void SecReader::readChunks(lumo::io::FileInputStream& in) {
    const std::int64_t fileSize = in.size();
    for (;;) {
        const std::uint32_t tag = lumo::io::readUInt32(in);
        const std::uint32_t length = lumo::io::readUInt32(in);
        if (length > kMaxChunkLength) lumo::io::throwIOFormatException();
        // A length beyond the end of the file is refused before anything is sized by it.
        if (length > fileSize - in.tell()) lumo::io::throwIOFormatException();
        std::vector<std::uint8_t> body(length);
        // A short read is malformed data.
        if (length > 0 && in.read(body.data(), length) != length) lumo::io::throwIOFormatException();
        // The end chunk's body is read and then discarded.
        if (tag == kTagEnd) return;
        // The code is stored scrambled and is descrambled before dispatch, so CodeBuffer gets
        // plain bytes.
        if (tag == kTagCode) descrambleCode(body.data(), body.size());
        dispatchChunk(tag, std::move(body));
    }
}

void SecReader::readPatch(lumo::io::InputStream& patch, const std::u16string& folder) {
    // The base name is decoded before any "CHAR" chunk, so in the system's code page.
    const std::u16string baseName = decodeText(readPatchBaseName(patch), 0);
    // The base is looked up in the patch's own folder.
    const auto basePath = lumo::io::fs::resolveDataPath(folder, baseName);
    if (!basePath) throw lumo::io::IOException();
    lumo::io::FileInputStream base(*basePath);
    if (!base.isOpen()) throw lumo::io::IOException();
    // The base must be a plain scenario and not another patch. A wrong base header throws
    // IOException, not a format error, so it is reported as "cannot be read".
    if (lumo::io::readUInt32(base) != kSecMagic || lumo::io::readUInt32(base) != kSecVersion)
        throw lumo::io::IOException();
    for (;;) {
        PatchChunk chunk = readPatchChunk(base, patch);
        if (chunk.isEnd()) return;
        // The difference applies to plain code, so every stored piece of the
        // code chunk is descrambled where it is read.
        if (chunk.tag == kTagCode) {
            descrambleCode(chunk.base.data(), chunk.base.size());
            descrambleCode(chunk.patch.data(), chunk.patch.size());
        }
        // The tag is copied first because argument evaluation order is unspecified, so chunk.tag
        // could otherwise be read after chunk was moved.
        const std::uint32_t tag = chunk.tag;
        dispatchChunk(tag, rebuildPatchedBody(std::move(chunk)));
    }
}

void SecReader::checkVariableSizes() const {
    // Without a types chunk the count is 0, and both indices are skipped.
    const std::uint32_t count = types_ ? types_->typeCount() : 0;
    // Two large sizes are summed in 64 bits so they cannot wrap below the limit.
    std::uint64_t total = 0;
    // An index outside the table is the variable manager's to refuse.
    for (const std::int32_t index : {gameVariableTypeIndex_, systemVariableTypeIndex_}) {
        // The default index -1 fails the first test, so a missing variables chunk adds nothing.
        if (index >= 0 && static_cast<std::uint32_t>(index) < count)
            total += types_->typeAt(static_cast<std::uint32_t>(index))->size();
    }
    if (total > kMaxScenarioValueBytes)
        throw ystvm::VMException("The variables take more than 256 MiB.");
}

void SecReader::dispatchChunk(std::uint32_t tag, std::vector<std::uint8_t>&& body) {
    // The stream points into body. The code case moves body away, and the stream is not read again
    // after that.
    MemoryInputStream in(body.data(), body.data() + body.size());
    switch (tag) {
    case kTagChar: {
        // All three pages are read and checked before any is stored, so a bad page leaves the
        // earlier values unchanged. Chunks dispatched before a "CHAR" chunk decode with page 0.
        const std::int32_t option = readCodePage(in);
        const std::int32_t codeText = readCodePage(in);
        const std::int32_t vmString = readCodePage(in);
        lumo::io::readUInt32(in);  // not used
        optionCodePage_ = option;
        codeTextCodePage_ = codeText;
        vmStringCodePage_ = vmString;
        break;
    }
    case kTagOptions: {
        // The root must be a map; any other node kind is refused as a read error.
        auto root = castToOptionMap(readOptionNode(in, optionCodePage_));
        if (!root) throw lumo::io::IOException();
        options_ = std::move(root);
        break;
    }
    case kTagResources:
        resources_.read(in);
        break;
    case kTagRequiredFiles:
        requiredFiles_ = readRequiredFiles(in, optionCodePage_);
        break;
    case kTagCode:
        code_ = std::make_shared<CodeBuffer>(std::move(body));
        break;
    case kTagTypes:
        types_ = readTypeDefinitions(in);
        break;
    case kTagVariables: {
        // Both indices are read before either is stored, so a short body changes neither.
        const std::int32_t game = lumo::io::readInt32(in);
        const std::int32_t system = lumo::io::readInt32(in);
        gameVariableTypeIndex_ = game;
        systemVariableTypeIndex_ = system;
        break;
    }
    case kTagZones:
        codeZones_ = readCodeZones(in);
        break;
    case kTagNamedValues:
        namedValues_ = readNamedValues(in);
        break;
    case kTagDspi: {
        std::u16string text;
        std::vector<DspiEntry> entries;
        readDspi(in, optionCodePage_, text, entries);
        dspiText_ = std::move(text);
        dspiEntries_ = std::move(entries);
        break;
    }
    // Unknown tags are skipped.
    default:
        break;
    }
}

// Before a successful open, folder_ is empty.
std::optional<std::u16string> SecReader::resolvePath(std::u16string_view name) const {
    return lumo::io::fs::resolveDataPath(folder_, name);
}

std::int32_t SecReader::getOptionInt(const std::string& key, std::int32_t defaultValue) const {
    return tov::getOptionInt(options_, key, defaultValue);
}

const std::u16string& SecReader::getOptionString(const std::string& key, const std::u16string& defaultValue) const {
    if (!options_) return defaultValue;
    // text is a local pointer, but the tree also holds the node, so the returned reference
    // outlives it.
    const auto text = castToOptionString(options_->find(key));
    return text ? text->value : defaultValue;
}

SecOptionMapPtr SecReader::getOptionMap(const std::string& key) const {
    // Null when there is no root, the key is absent, or the node is of another kind.
    return options_ ? castToOptionMap(options_->find(key)) : nullptr;
}

SecOptionTuplePtr SecReader::getOptionTuple(const std::string& key) const {
    return options_ ? castToOptionTuple(options_->find(key)) : nullptr;
}

const ResourceEntry* SecReader::getResource(std::int32_t index) const {
    if (index < 0 || index >= resourceCount()) return nullptr;
    // An index past the recorder's bit count is still returned but not recorded.
    if (resourceUseRecorder_ && static_cast<std::size_t>(index) < resourceUseRecorder_->bitCount()) {
        resourceUseRecorder_->set(static_cast<std::size_t>(index), true);
    }
    return &resources_.entries()[static_cast<std::size_t>(index)];
}

std::string SecReader::getResourceName(std::int32_t index) const {
    if (index < 0 || index >= resourceCount()) return {};
    return resources_.entries()[static_cast<std::size_t>(index)].name.str();
}

// Duplicates are kept; removeListener erases every copy of a pointer.
void SecReader::addListener(SecReaderEventListener* listener) { listeners_.push_back(listener); }

void SecReader::removeListener(SecReaderEventListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

// Lets callers without a loaded reader pass null and still get their defaults.
std::int32_t getOptionInt(const SecReader* reader, const std::string& key, std::int32_t defaultValue) {
    return reader ? reader->getOptionInt(key, defaultValue) : defaultValue;
}

const std::u16string& getOptionString(const SecReader* reader, const std::string& key,
                                      const std::u16string& defaultValue) {
    return reader ? reader->getOptionString(key, defaultValue) : defaultValue;
}

}  // namespace tov
