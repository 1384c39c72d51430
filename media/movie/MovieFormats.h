#pragma once
// The only movie containers the engine reads, and how a movie's format name
// or file name chooses among them.

#include <string>
#include <string_view>

namespace lumo::movie {

// The demuxers a movie may be read with, comma-separated.
inline constexpr const char* kAllowedDemuxers = "mpeg,mpegvideo,mp3,avi,mov,wav";

// The demuxer of a format name as resources give it (lower case, exact):
// "mpg" and "dat" MPEG program streams, "mpv" and "m1v" MPEG video, "mpa" and
// "m1a" MPEG audio, "avi", "mov" and "wav" their own. Null for any other name.
const char* demuxerForFormatName(std::u16string_view name);

// "mpeg" for a file name ending in ".mpg" in any letter case; empty for any
// other, whose container is found by probing among the allowed ones.
std::string demuxerForFileName(std::u16string_view path);

}  // namespace lumo::movie
