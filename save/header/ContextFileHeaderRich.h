#pragma once
// The rich saved-game header in front of every game file of a game with an
// identifier, so that a desktop shell can show a save's game, chapter,
// comment and thumbnail without the game (8232 bytes, little-endian):
//
//   "RGMH", version 1, size 8232 (int32 each)
//   thumbnail offset   int64, of the thumbnail's BMP payload counted from the
//                      title's first byte; 0 without a thumbnail
//   thumbnail size     uint32, 0 without a thumbnail
//   identifier         16 bytes (GameGuid)
//   game name, save name (always empty), level name, comments
//                      2048 bytes each: UTF-16LE units, zero bytes after; a
//                      text of 1024 units or more fills the field and has no
//                      terminating unit
//
// A file belongs to the game when the magic, version and size match, the
// identifier folds to the game's fold, and the game name is the game's.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/context/ContextFileHeaderProvider.h"
#include "engine/context/ContextSummarizer.h"
#include "save/header/GameGuid.h"

namespace tov {

class ContextFileHeaderRich : public ContextFileHeaderProvider {
public:
    static constexpr std::int32_t kVersion = 1;
    static constexpr std::int32_t kHeaderSize = 8232;
    static constexpr std::size_t kTextFieldBytes = 2048;

    ContextFileHeaderRich(const GameGuid& gameGuid, std::u16string gameName,
                          std::shared_ptr<ContextSummarizer> levelSummarizer,
                          std::shared_ptr<ContextSummarizer> commentSummarizer,
                          std::shared_ptr<ContextSummarizer> thumbnailSummarizer);

    // The header a game gets from its options: null unless the identifier
    // text gives a non-zero identifier and the title is not empty.
    static std::shared_ptr<ContextFileHeaderRich> create(std::u16string_view guidText, const std::u16string& title,
                                                         std::shared_ptr<ContextSummarizer> levelSummarizer,
                                                         std::shared_ptr<ContextSummarizer> commentSummarizer,
                                                         std::shared_ptr<ContextSummarizer> thumbnailSummarizer);

    void write(lumo::io::OutputStream& out, const ContextSummary& summary, ContextManager& manager) override;
    // A short read throws lumo::io::IOFormatException.
    bool readAndCheck(lumo::io::InputStream& in, ContextManager& manager) override;

    const GameGuid& getGameGuid() const { return gameGuid_; }
    const std::u16string& getGameName() const { return gameName_; }
    // The texts of the last save that had the items; a save without them keeps these.
    const std::u16string& getLevelName() const { return levelName_; }
    const std::u16string& getComments() const { return comments_; }

    using TextField = std::array<std::uint8_t, kTextFieldBytes>;
    // The units little-endian, cut at the field's end, zero bytes after them.
    static TextField encodeTextField(std::u16string_view text);
    // The units up to the first 0 unit or the field's end.
    static std::u16string decodeTextField(const TextField& field);

private:
    GameGuid gameGuid_;
    std::u16string gameName_;
    std::u16string saveName_;
    std::u16string levelName_;
    std::u16string comments_;
    std::shared_ptr<ContextSummarizer> levelSummarizer_;
    std::shared_ptr<ContextSummarizer> commentSummarizer_;
    std::shared_ptr<ContextSummarizer> thumbnailSummarizer_;
};

}  // namespace tov
