/*
 * Maps a format name through a fixed table, or a file name by its extension, to a demuxer name
 * from the allowed list.
 */
#include "media/movie/MovieFormats.h"

namespace lumo::movie {

const char* demuxerForFormatName(std::u16string_view name) {
    static constexpr struct {
        std::u16string_view name;
        const char* demuxer;
    } kTable[] = {
        {u"mpg", "mpeg"},      {u"dat", "mpeg"}, {u"mpv", "mpegvideo"}, {u"m1v", "mpegvideo"},
        {u"mpa", "mp3"},       {u"m1a", "mp3"},  {u"avi", "avi"},       {u"mov", "mov"},
        {u"wav", "wav"},
    };
    for (const auto& row : kTable) {
        // The match is exact and case-sensitive, so u"MPG" finds nothing.
        if (row.name == name) return row.demuxer;
    }
    return nullptr;
}

std::string demuxerForFileName(std::u16string_view path) {
    constexpr std::u16string_view kExtension = u".mpg";
    // A path shorter than ".mpg" cannot match.
    if (path.size() < kExtension.size()) return {};
    const std::u16string_view tail = path.substr(path.size() - kExtension.size());
    // Compares the last four characters, folding only ASCII A to Z to lower case. For example,
    // u"INTRO.MPG" gives "mpeg", but u"a.mpeg" gives empty.
    for (std::size_t i = 0; i < kExtension.size(); ++i) {
        char16_t c = tail[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != kExtension[i]) return {};
    }
    return "mpeg";
}

}  // namespace lumo::movie
