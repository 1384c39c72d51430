/*
 * Wraps two iconv descriptors per code page, one to UTF-16LE and one back, opened once by
 * forCodePage and cached in a process-wide map. decode feeds the input to iconv through a fixed
 * buffer. At each byte iconv refuses, it asks for a Windows correction before falling back to
 * U+FFFD. encode walks the units, splicing corrected bytes and '?' for tag characters between runs
 * that encodeRun converts, writing '?' for what iconv rejects. Each conversion resets its
 * descriptor first and holds mutex_ throughout.
 */
#include "platform/text/IconvCodec.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <map>
#include <memory>

#include "platform/io/LittleEndian.h"
#include "platform/text/CodePageCorrections.h"
#include "platform/text/TextEncoding.h"

namespace lumo::text {
namespace {

static_assert(std::endian::native == std::endian::little, "UTF-16LE is handed to iconv as char16_t memory");
// The header keeps the descriptors as void*, which needs iconv_t to be pointer-sized.
static_assert(sizeof(iconv_t) == sizeof(void*));

constexpr std::size_t kFailed = static_cast<std::size_t>(-1);
constexpr char16_t kReplacement = 0xFFFD;

// Every code page except UTF-8 becomes "CP" and its decimal digits, e.g. 932 gives "CP932"; 16
// bytes hold the at most 10 digits of a 32-bit value.
std::string iconvName(std::uint32_t codePage) {
    if (codePage == kCodePageUtf8) return "UTF-8";
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, codePage);
    return "CP" + std::string(digits, result.ptr);
}

iconv_t descriptor(void* d) { return static_cast<iconv_t>(d); }

// An odd last byte is left out, as it is no whole unit.
void appendUtf16Le(std::u16string& out, const char* bytes, std::size_t size) {
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        out.push_back(static_cast<char16_t>(io::readU16Le(reinterpret_cast<const std::uint8_t*>(bytes) + i)));
    }
}

// U+E0000 to U+E007F.
bool isTagCharacter(const char16_t* units, std::size_t count) {
    return count >= 2 && units[0] == 0xDB40 && units[1] >= 0xDC00 && units[1] <= 0xDC7F;
}

// The length of the longest prefix of a UTF-8 sequence that could still be
// completed (at least 1): one U+FFFD stands for it, as Unicode recommends and
// as Windows and Python do.
std::size_t utf8MaximalSubpart(const unsigned char* p, std::size_t n) {
    struct Range {
        unsigned char low, high;
    };
    const unsigned char b0 = p[0];
    // Only the first trailing byte has a narrowed range. It rules out overlong forms after E0 and
    // F0, surrogates after ED and values past U+10FFFF after F4.
    Range second{0x80, 0xBF};
    int trailing;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        trailing = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        trailing = 2;
        if (b0 == 0xE0) second = {0xA0, 0xBF};
        if (b0 == 0xED) second = {0x80, 0x9F};
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        trailing = 3;
        if (b0 == 0xF0) second = {0x90, 0xBF};
        if (b0 == 0xF4) second = {0x80, 0x8F};
    } else {
        // C0, C1, bytes from F5 up and lone continuation bytes can start nothing, so each is a
        // sequence of its own.
        return 1;
    }
    std::size_t length = 1;
    // Stops at the first byte out of range or at the end of input, e.g. E2 82 41 gives 2 and E0 80
    // gives 1.
    for (int i = 0; i < trailing && length < n; ++i) {
        const Range r = i == 0 ? second : Range{0x80, 0xBF};
        if (p[length] < r.low || p[length] > r.high) break;
        ++length;
    }
    return length;
}

}  // namespace

IconvCodec* IconvCodec::forCodePage(std::uint32_t codePage) {
    static std::mutex cacheMutex;
    // Failures are remembered too, so an unknown code page costs one attempt.
    static std::map<std::uint32_t, std::unique_ptr<IconvCodec>> cache;
    // Lookup and opening both happen under the lock, so two threads asking for a new code page
    // open it only once.
    std::lock_guard lock(cacheMutex);
    auto found = cache.find(codePage);
    if (found != cache.end()) return found->second.get();
    std::unique_ptr<IconvCodec> codec;
    const std::string name = iconvName(codePage);
    const iconv_t decoder = iconv_open("UTF-16LE", name.c_str());
    const iconv_t encoder = iconv_open(name.c_str(), "UTF-16LE");
    // If only one direction opens, that one is closed and the code page is cached as null.
    if (decoder != reinterpret_cast<iconv_t>(-1) && encoder != reinterpret_cast<iconv_t>(-1)) {
        codec.reset(new IconvCodec(codePage, decoder, encoder));
    } else {
        if (decoder != reinterpret_cast<iconv_t>(-1)) iconv_close(decoder);
        if (encoder != reinterpret_cast<iconv_t>(-1)) iconv_close(encoder);
    }
    return cache.emplace(codePage, std::move(codec)).first->second.get();
}

IconvCodec::IconvCodec(std::uint32_t codePage, void* decoder, void* encoder)
    : codePage_(codePage), decoder_(decoder), encoder_(encoder) {}

IconvCodec::~IconvCodec() {
    iconv_close(descriptor(decoder_));
    iconv_close(descriptor(encoder_));
}

std::size_t IconvCodec::invalidSequenceLength(const unsigned char* bytes, std::size_t count) const {
    return codePage_ == kCodePageUtf8 ? utf8MaximalSubpart(bytes, count) : 1;
}

std::u16string IconvCodec::decode(const unsigned char* bytes, std::size_t count) {
    std::u16string out;
    out.reserve(count);
    std::lock_guard lock(mutex_);
    const iconv_t cd = descriptor(decoder_);
    // Clears any shift state left by an earlier call.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char buffer[1024];
    std::size_t pos = 0;
    while (pos < count) {
        char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes + pos));
        std::size_t inLeft = count - pos;
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        // errno is saved at once, before appending can change it.
        const int error = errno;
        appendUtf16Le(out, buffer, static_cast<std::size_t>(outPtr - buffer));
        // in started at bytes + pos with count - pos bytes left, so what iconv left unread gives
        // the new position directly.
        pos = count - inLeft;
        if (result != kFailed || pos == count) break;
        // E2BIG only means the buffer filled; the next pass empties it and goes on from pos.
        if (error == E2BIG) continue;
        // iconv stopped in front of bytes it has no character for.
        char16_t unit;
        // For EILSEQ or an incomplete tail, the bytes at pos are corrected or replaced. Both ways
        // take at least one byte, so the loop always advances.
        if (const std::size_t taken = decodeCorrection(codePage_, bytes + pos, count - pos, unit)) {
            out.push_back(unit);
            pos += taken;
        } else {
            out.push_back(kReplacement);
            pos += invalidSequenceLength(bytes + pos, count - pos);
        }
        // The skipped bytes may have left iconv mid-sequence; the reset lets it start fresh at the
        // new position.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

std::string IconvCodec::encode(const char16_t* units, std::size_t count) {
    std::string out;
    out.reserve(count);
    std::lock_guard lock(mutex_);
    // The encoder is reset once here; each run closes its own shift state at its end instead.
    iconv(descriptor(encoder_), nullptr, nullptr, nullptr, nullptr);
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < count; ++i) {
        unsigned char corrected[2];
        // A corrected unit ends the current run: the units before it go through iconv, then the
        // corrected bytes are appended, and the next run starts after it.
        if (const std::size_t size = encodeCorrection(codePage_, units[i], corrected)) {
            encodeRun(units + runStart, i - runStart, out);
            out.append(reinterpret_cast<const char*>(corrected), size);
            runStart = i + 1;
        } else if (codePage_ != kCodePageUtf8 && isTagCharacter(units + i, count - i)) {
            // glibc drops the tag characters without a word; they are as
            // unencodable as any other character the code page lacks.
            encodeRun(units + runStart, i - runStart, out);
            out.push_back('?');
            // The pre-increment steps over the low surrogate too. For a pair at 5 and 6, the run
            // restarts at 7, and the loop's ++i moves on to 7.
            runStart = ++i + 1;
        }
    }
    encodeRun(units + runStart, count - runStart, out);
    return out;
}

void IconvCodec::encodeRun(const char16_t* units, std::size_t count, std::string& out) {
    const iconv_t cd = descriptor(encoder_);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(units));
    std::size_t inLeft = count * sizeof(char16_t);
    char buffer[1024];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (result != kFailed || inLeft == 0) break;
        if (error == E2BIG) continue;
        // An unpaired surrogate or a character the code page has not.
        const std::size_t at = count - inLeft / sizeof(char16_t);
        // The character at that position is skipped for as many units as codePointUnits gives, and
        // it stands as one '?'.
        const std::size_t skip = codePointUnits({units, count}, at) * sizeof(char16_t);
        out.push_back('?');
        in += skip;
        inLeft -= skip;
        // Resets before going on past the skipped units.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    // Passing no input makes iconv write whatever closes its shift state, so the bytes appended
    // after this run start from the initial state.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
}

}  // namespace lumo::text
