/*
 * Writes and checks the fixed header in front of game files. write refreshes the remembered level
 * and comment texts from the summary, asks the manager where the thumbnail item lands, then emits
 * the fields in header order. readAndCheck reads the same layout back and accepts the file only if
 * magic, version, size, folded identifier and game name agree.
 */
#include "save/header/ContextFileHeaderRich.h"

#include <algorithm>

#include "engine/context/ContextManager.h"
#include "engine/context/ContextSummaryItems.h"
#include "platform/io/IOException.h"
#include "platform/io/LittleEndian.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/file/SecFormat.h"

namespace tov {
namespace {

constexpr std::uint32_t kMagic = makeTag("RGMH");

// The text of a String item under the summarizer's key; absent without one.
const std::u16string* summaryText(const ContextSummary& summary, const std::shared_ptr<ContextSummarizer>& summarizer) {
    if (!summarizer) return nullptr;
    const auto item = summary.findAs<ContextSummaryString>(summarizer->getName());
    return item ? &item->getValue() : nullptr;
}

void readFully(lumo::io::InputStream& in, void* buffer, std::size_t size) {
    // A short read is a format error rather than a partly filled buffer.
    if (in.read(buffer, size) != size) lumo::io::throwIOFormatException();
}

}  // namespace

ContextFileHeaderRich::ContextFileHeaderRich(const GameGuid& gameGuid, std::u16string gameName,
                                             std::shared_ptr<ContextSummarizer> levelSummarizer,
                                             std::shared_ptr<ContextSummarizer> commentSummarizer,
                                             std::shared_ptr<ContextSummarizer> thumbnailSummarizer)
    : gameGuid_(gameGuid),
      gameName_(std::move(gameName)),
      levelSummarizer_(std::move(levelSummarizer)),
      commentSummarizer_(std::move(commentSummarizer)),
      thumbnailSummarizer_(std::move(thumbnailSummarizer)) {}

std::shared_ptr<ContextFileHeaderRich> ContextFileHeaderRich::create(
    std::u16string_view guidText, const std::u16string& title, std::shared_ptr<ContextSummarizer> levelSummarizer,
    std::shared_ptr<ContextSummarizer> commentSummarizer, std::shared_ptr<ContextSummarizer> thumbnailSummarizer) {
    const GameGuid guid = parseGameGuid(guidText);
    if (isZeroGuid(guid) || title.empty()) return nullptr;
    return std::make_shared<ContextFileHeaderRich>(guid, title, std::move(levelSummarizer),
                                                   std::move(commentSummarizer), std::move(thumbnailSummarizer));
}

ContextFileHeaderRich::TextField ContextFileHeaderRich::encodeTextField(std::u16string_view text) {
    TextField field{};
    // Example: a text of 1500 units keeps 1024 (2048 / 2) and fills the field with no terminator;
    // a text of 10 units leaves 2028 zero bytes.
    const std::size_t units = std::min(text.size(), kTextFieldBytes / 2);
    for (std::size_t i = 0; i < units; ++i) lumo::io::writeU16Le(field.data() + 2 * i, text[i]);
    return field;
}

std::u16string ContextFileHeaderRich::decodeTextField(const TextField& field) {
    std::u16string text;
    // i + 1 < size keeps every read inside the field; a field of only non-zero units decodes to
    // 1024 units.
    for (std::size_t i = 0; i + 1 < field.size(); i += 2) {
        const auto unit = static_cast<char16_t>(lumo::io::readU16Le(field.data() + i));
        if (unit == 0) break;
        text.push_back(unit);
    }
    return text;
}

void ContextFileHeaderRich::write(lumo::io::OutputStream& out, const ContextSummary& summary,
                                  ContextManager& manager) {
    // A summary without the item keeps the previous text instead of clearing it.
    if (const std::u16string* level = summaryText(summary, levelSummarizer_)) levelName_ = *level;
    if (const std::u16string* comment = summaryText(summary, commentSummarizer_)) comments_ = *comment;
    std::int64_t thumbnailOffset = 0;
    std::uint32_t thumbnailSize = 0;
    if (thumbnailSummarizer_) {
        const std::string key = thumbnailSummarizer_->getName();
        thumbnailOffset = manager.summaryItemOffset(summary, key);
        const auto item = summary.find(key);
        // A size is written only with a non-zero offset, so both stay 0 when the manager reports
        // no position.
        if (thumbnailOffset != 0 && item) thumbnailSize = static_cast<std::uint32_t>(item->getSize());
    }
    // 4 + 4 + 4 + 8 + 4 + 16 bytes plus four 2048-byte text fields give the 8232 of kHeaderSize.
    lumo::io::writeUInt32(out, kMagic);
    lumo::io::writeInt32(out, kVersion);
    lumo::io::writeInt32(out, kHeaderSize);
    lumo::io::writeInt64(out, thumbnailOffset);
    lumo::io::writeUInt32(out, thumbnailSize);
    out.write(gameGuid_.data(), gameGuid_.size());
    // The fields are written in order: game name, save name (never set here, so all zero bytes),
    // level name, comments.
    for (const std::u16string* text : {&gameName_, &saveName_, &levelName_, &comments_}) {
        const TextField field = encodeTextField(*text);
        out.write(field.data(), field.size());
    }
}

bool ContextFileHeaderRich::readAndCheck(lumo::io::InputStream& in, ContextManager&) {
    // Returns false at the first mismatched field without reading further.
    if (lumo::io::readUInt32(in) != kMagic) return false;
    const std::int32_t version = lumo::io::readInt32(in);
    const std::int32_t size = lumo::io::readInt32(in);
    if (version != kVersion || size != kHeaderSize) return false;
    // Skips the thumbnail offset (8 bytes) and size (4 bytes), which are not checked.
    lumo::io::skipFully(in, 8 + 4);
    GameGuid guid;
    readFully(in, guid.data(), guid.size());
    // Identifiers are compared by fold, so two identifiers with the same fold match.
    if (foldGameGuid(guid) != foldGameGuid(gameGuid_)) return false;
    TextField gameName;
    readFully(in, gameName.data(), gameName.size());
    // The other three fields are the shell's to show, not the game's to check.
    lumo::io::skipFully(in, 3 * static_cast<std::int64_t>(kTextFieldBytes));
    // The comparison comes after the three fields are skipped, so even a mismatch leaves the
    // stream at the header's end.
    return decodeTextField(gameName) == gameName_;
}

}  // namespace tov
