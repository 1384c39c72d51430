#pragma once
// The iconv conversions of one byte code page to and from UTF-16, with the
// Windows rules for what iconv leaves open: corrections where the tables
// differ, U+FFFD for undecodable bytes and "?" for unencodable characters.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace lumo::text {

class IconvCodec {
public:
    // The codec of 932, 950, 65001 or any code page iconv knows as "CP<n>",
    // opened on first use and kept for the life of the process; null when iconv
    // cannot convert the code page. Safe to call from any thread.
    static IconvCodec* forCodePage(std::uint32_t codePage);

    ~IconvCodec();
    IconvCodec(const IconvCodec&) = delete;
    IconvCodec& operator=(const IconvCodec&) = delete;

    std::u16string decode(const unsigned char* bytes, std::size_t count);
    std::string encode(const char16_t* units, std::size_t count);

private:
    IconvCodec(std::uint32_t codePage, void* decoder, void* encoder);

    void encodeRun(const char16_t* units, std::size_t count, std::string& out);
    std::size_t invalidSequenceLength(const unsigned char* bytes, std::size_t count) const;

    std::uint32_t codePage_;
    void* decoder_;  // iconv_t: code page -> UTF-16LE
    void* encoder_;  // iconv_t: UTF-16LE -> code page
    // A descriptor carries conversion state, so one conversion at a time.
    std::mutex mutex_;
};

}  // namespace lumo::text
