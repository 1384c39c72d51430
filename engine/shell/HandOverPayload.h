#pragma once
// The requests one copy of the game hands to the copy already running: UTF-16
// text made of parts separated by one U+0000 each, with no terminator.
//   "UserCmdExec" <name>   run that user command
//   "QuickLoad"   <path>   load that save file
//   "MainWindow"  "Active" bring the main window to the front

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tov {

// The two parts as little-endian UTF-16 bytes, ready to send.
std::vector<std::uint8_t> makeHandOverPayload(std::u16string_view first, std::u16string_view second);

// The parts of a received payload: its byte count rounded down to whole units,
// split at every U+0000; consecutive separators give empty parts and the text
// after the last separator is a part too.
std::vector<std::u16string> splitHandOverPayload(const std::uint8_t* bytes, std::size_t count);

}  // namespace tov
