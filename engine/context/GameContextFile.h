#pragma once
// The game-context file: one saved game (a slot, a quick save, the resume
// file). All integers little-endian, tags as four letters:
//
//   [header]        only with a header provider (the rich header)
//   title           UTF-16LE units and a 0 unit
//   version code    int32, refused when above the game's own (unsigned)
//   summary         count (< 100), then per item: key bytes and 0, payload
//                   size, type tag, payload
//   body            length L (1 <= L <= 0x0FFFFFFF), then L bytes, scrambled
//                   with the key byte when it is not 0
//   ["GCQI"]        history position, count N, N bodies as above, oldest first;
//                   refused when the entries' numbers (position - N + 1 to
//                   position) or the next one leave int32
//   "EOGC"          (a file may end right after the body)
//
// Every length and count is checked against the bytes the file still holds
// before anything is allocated for it: every file may be damaged.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/context/ContextSummary.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/InputStream.h"
#include "platform/io/OutputStream.h"
#include "scenario/file/SecFormat.h"

namespace tov {

class ContextFileHeaderProvider;
class ContextManager;

// The holders' records of one game state, one after another. Never changed
// once made: the history and the file writer share it.
using ContextBlock = std::shared_ptr<const lumo::io::ByteArrayOutputStream>;
using ContextHistory = std::deque<ContextBlock>;

inline constexpr std::uint32_t kContextBodyLimit = 0x10000000;  // lengths from here up are refused
inline constexpr std::uint32_t kContextSummaryItemLimit = 100;   // counts from here up are refused
inline constexpr std::uint32_t kContextTagHistory = makeTag("GCQI");
inline constexpr std::uint32_t kContextTagEnd = makeTag("EOGC");

struct GameContextFormat {
    std::u16string title;
    std::int32_t versionCode = 0;
    // The body key; 0 stores bodies plain.
    std::uint8_t keyByte = 0;
    bool saveHistory = false;
    // The header is written and checked only when both are set.
    ContextFileHeaderProvider* header = nullptr;
    ContextManager* manager = nullptr;
};

// What a read hands out; a null output is neither produced nor required.
struct GameContextOutputs {
    ContextSummary* summary = nullptr;
    ContextBlock* body = nullptr;
    std::int32_t* position = nullptr;
    ContextHistory* history = nullptr;
    // Null: every item. Otherwise only these keys; each key found is taken
    // off the list, and without a body wanted the reading stops when the
    // list is empty.
    std::vector<std::string>* wantedKeys = nullptr;
};

bool hasBytes(const ContextBlock& block);

// One body block: the length, then the bytes, scrambled with the key byte
// when it is not 0. Writing throws IOException (an empty or too long block
// is a format error). Reading: left is what the input holds from the length
// field on; null for a length out of range or beyond left, or data cut short.
// Stream errors reach the caller.
void writeBodyBlock(lumo::io::OutputStream& out, const ContextBlock& block, std::uint8_t keyByte);
ContextBlock readBodyBlock(lumo::io::InputStream& in, std::uint64_t left, std::uint8_t keyByte);

// False for a summary entry without an item, no body, a missing history
// block, or a stream failure.
bool writeGameContext(lumo::io::OutputStream& out, const GameContextFormat& format, const ContextSummary& summary,
                      const ContextBlock& body, std::int32_t position, const ContextHistory& history);
// in holds exactly size bytes from its position. False for anything the
// format refuses or data that end early; never throws.
bool readGameContext(lumo::io::InputStream& in, std::uint64_t size, const GameContextFormat& format,
                     const GameContextOutputs& outputs);

// The byte offset, from the title's first byte, of the payload of the first
// entry with key as writeGameContext places it; 0 when no entry has the key.
std::int64_t summaryItemOffset(const std::u16string& title, const ContextSummary& summary, std::string_view key);

}  // namespace tov
