/*
 * A printf-style formatter for UTF-16 log text that takes its arguments as FormatArg values
 * instead of a va_list. formatWide walks the format, reads each directive's flags, width,
 * precision and size letters into a Directive, and passes it with the next argument to a writer
 * for that type. Each writer builds a prefix and a body and hands them to putField for padding.
 * All output goes through a Sink capped at maxUnits, which drops whatever overflows and never ends
 * on half a surrogate pair. A missing argument comes back with kind None, which the integer,
 * float, character and pointer writers print as nothing.
 */
#include "platform/log/WideFormat.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/text/TextEncoding.h"

namespace lumo::log {

// The integer view of any argument. Integer kinds and pointers give their stored bits. A double is
// truncated toward zero, saturating at the int64 bounds, and NaN gives 0. Other kinds give 0.
std::uint64_t FormatArg::integerBits() const {
    switch (kind_) {
        case Kind::Signed:
        case Kind::Unsigned:
        case Kind::Pointer:
            return bits_;
        case Kind::Double: {
            using Limits = std::numeric_limits<std::int64_t>;
            if (std::isnan(real_)) return 0;
            // Compared before the cast, because converting a double outside the int64 range is
            // undefined. The constant is 2^63.
            if (real_ <= -9.2233720368547758e18) return static_cast<std::uint64_t>(Limits::min());
            if (real_ >= 9.2233720368547758e18) return static_cast<std::uint64_t>(Limits::max());
            return static_cast<std::uint64_t>(static_cast<std::int64_t>(real_));
        }
        default:
            return 0;
    }
}

double FormatArg::real() const {
    switch (kind_) {
        case Kind::Double:
            return real_;
        case Kind::Signed:
            return static_cast<double>(static_cast<std::int64_t>(bits_));
        case Kind::Unsigned:
            return static_cast<double>(bits_);
        default:
            return 0;
    }
}

// A pointer of value 0 also counts as null, so %s prints it as (null).
bool FormatArg::isNull() const {
    return (kind_ == Kind::Wide && !wide_) || (kind_ == Kind::Narrow && !narrow_) ||
           (kind_ == Kind::Pointer && bits_ == 0);
}

std::u16string FormatArg::text() const {
    // npos in size_ marks a 0-terminated string; any other size_ takes exactly that many units,
    // zeros included.
    if (kind_ == Kind::Wide && wide_) return size_ == npos ? std::u16string(wide_) : std::u16string(wide_, size_);
    if (kind_ == Kind::Narrow && narrow_) {
        const std::size_t size = size_ == npos ? std::strlen(narrow_) : size_;
        // Narrow text is converted from the ANSI code page.
        return text::stringToWString(std::string_view(narrow_, size), text::kCodePageAnsi);
    }
    return {};
}

namespace {

// Widths, precisions and * arguments saturate at 2^20, which bounds the padding any directive can
// ask for.
constexpr int kMaxWidth = 1 << 20;
// Digits past this many add nothing a log line could show.
constexpr int kMaxFloatPrecision = 1100;

enum class Size { Default, Char, Short, Long, LongLong };

struct Directive {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    int width = 0;
    // -1 means no precision was given; 0 is a real precision.
    int precision = -1;
    Size size = Size::Default;
    bool narrowText = false;  // h on c/s, or C/S
};

class Sink {
public:
    // Every put stops at maxUnits, so the writers never have to check for room themselves.
    explicit Sink(std::size_t maxUnits) : max_(maxUnits) {}

    bool full() const { return out_.size() >= max_; }
    void put(char16_t c) {
        if (!full()) out_.push_back(c);
    }
    // Only the room left is appended: with 5 of 8 units used, a 10-unit string adds its first 3.
    void put(std::u16string_view s) { out_.append(s.substr(0, max_ - std::min(max_, out_.size()))); }
    void put(std::string_view ascii) {
        for (char c : ascii) put(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    void repeat(char16_t c, std::size_t n) { out_.append(std::min(n, max_ - std::min(max_, out_.size())), c); }

    std::u16string take() {
        // A cut that leaves a high surrogate last would split a pair, so that unit is dropped and
        // the text ends one unit below the cap.
        if (!out_.empty() && out_.size() >= max_ && text::isHighSurrogate(out_.back())) out_.pop_back();
        return std::move(out_);
    }

private:
    std::u16string out_;
    std::size_t max_;
};

// Puts prefix and body into a field of the directive's width.
void putField(Sink& sink, const Directive& d, std::string_view prefix, std::u16string_view body, bool zeroPad) {
    const std::size_t length = prefix.size() + body.size();
    // The padding fills the field up to width. A body already as long as the width, or a width of
    // 0, gets none.
    const std::size_t padding = d.width > 0 && static_cast<std::size_t>(d.width) > length ? d.width - length : 0;
    if (d.left) {
        sink.put(prefix);
        sink.put(body);
        sink.repeat(u' ', padding);
    } else if (zeroPad) {
        sink.put(prefix);
        sink.repeat(u'0', padding);
        sink.put(body);
    } else {
        sink.repeat(u' ', padding);
        sink.put(prefix);
        sink.put(body);
    }
}

std::u16string widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Narrows the 64 argument bits to the directive's size (32 bits by default and for l), then
// sign-extends for signed types. 0xFF under hh becomes all ones, that is -1, for %d, but stays 255
// for %u.
std::uint64_t truncateTo(std::uint64_t bits, Size size, bool isSigned) {
    int width = 32;
    if (size == Size::Char) width = 8;
    if (size == Size::Short) width = 16;
    if (size == Size::LongLong) width = 64;
    if (width == 64) return bits;
    const std::uint64_t mask = (std::uint64_t{1} << width) - 1;
    bits &= mask;
    if (isSigned && (bits >> (width - 1)) != 0) bits |= ~mask;
    return bits;
}

void putInteger(Sink& sink, const Directive& d, char type, const FormatArg& arg) {
    if (arg.kind() == FormatArg::Kind::None) return;
    const bool isSigned = type == 'd' || type == 'i';
    const std::uint64_t bits = truncateTo(arg.integerBits(), d.size, isSigned);
    const bool negative = isSigned && static_cast<std::int64_t>(bits) < 0;
    // Unsigned negation gives the magnitude even for INT64_MIN, whose positive value does not fit
    // in int64.
    const std::uint64_t magnitude = negative ? 0 - bits : bits;
    const int base = type == 'o' ? 8 : (type == 'x' || type == 'X') ? 16 : 10;

    char digits[64];
    std::size_t count = 0;
    // A precision of 0 with the value 0 prints no digits at all, as printf does.
    if (!(d.precision == 0 && magnitude == 0)) {
        count = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, magnitude, base).ptr - digits);
        if (type == 'X') {
            for (std::size_t i = 0; i < count; ++i) {
                if (digits[i] >= 'a') digits[i] = static_cast<char>(digits[i] - 'a' + 'A');
            }
        }
    }
    std::u16string body;
    // The precision pads with leading zeros: %.3d of 7 gives 007. The zero count is capped at
    // 2^20.
    if (d.precision > static_cast<int>(count)) body.assign(std::min(d.precision, kMaxWidth) - count, u'0');
    body += widen(std::string_view(digits, count));

    std::string prefix;
    if (negative) {
        prefix = "-";
    } else if (isSigned && d.plus) {
        prefix = "+";
    } else if (isSigned && d.space) {
        prefix = " ";
    }
    // # on octal makes a leading 0 show, adding one only when the body does not already start with
    // 0.
    if (d.alternate && type == 'o' && (body.empty() || body[0] != u'0')) body.insert(body.begin(), u'0');
    // # on hex adds 0x or 0X only for a nonzero value.
    if (d.alternate && base == 16 && magnitude != 0) prefix += type == 'X' ? "0X" : "0x";
    // The 0 flag applies only to right-aligned fields without a precision.
    putField(sink, d, prefix, body, d.zero && !d.left && d.precision < 0);
}

void putFloat(Sink& sink, const Directive& d, char type, const FormatArg& arg) {
    if (arg.kind() == FormatArg::Kind::None) return;
    const double value = arg.real();
    const bool upper = type >= 'A' && type <= 'Z';
    // signbit is used rather than a comparison, so -0.0 prints with its minus sign.
    std::string prefix = std::signbit(value) ? "-" : d.plus ? "+" : d.space ? " " : "";
    std::string body;
    if (std::isinf(value) || std::isnan(value)) {
        body = std::isinf(value) ? "inf" : "nan";
    } else {
        const double magnitude = std::fabs(value);
        // Hexadecimal shows every bit of the mantissa by default, as on Windows.
        const int defaultPrecision = (type == 'a' || type == 'A') ? 13 : 6;
        // The clamp keeps the widest fixed result inside the buffer: about 309 integer digits plus
        // at most 1,100 decimals.
        const int precision = std::min(d.precision < 0 ? defaultPrecision : d.precision, kMaxFloatPrecision);
        std::chars_format format = std::chars_format::fixed;
        const char lower = static_cast<char>(upper ? type - 'A' + 'a' : type);
        if (lower == 'e') format = std::chars_format::scientific;
        if (lower == 'g') format = std::chars_format::general;
        if (lower == 'a') format = std::chars_format::hex;
        // Thread-local, so threads that format at the same time never share it.
        static thread_local char buffer[1600];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, format, precision);
        // If to_chars reports an error, the body is left empty.
        body.assign(buffer, result.ec == std::errc() ? result.ptr : buffer);
        // to_chars writes hex digits without 0x, so the 0x goes in the prefix, where any zero
        // padding comes after it.
        if (lower == 'a') prefix += "0x";
    }
    // An uppercase type changes the letters in both parts: inf becomes INF and 0x becomes 0X.
    if (upper) {
        for (char& c : prefix) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        for (char& c : body) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    const bool finite = std::isfinite(value);
    // Infinities and NaN are padded with blanks even under the 0 flag.
    putField(sink, d, prefix, widen(body), finite && d.zero && !d.left);
}

void putCharacter(Sink& sink, const Directive& d, const FormatArg& arg) {
    // Only integer arguments print as characters; any other kind prints nothing.
    if (arg.kind() != FormatArg::Kind::Signed && arg.kind() != FormatArg::Kind::Unsigned) return;
    std::u16string body;
    if (d.narrowText) {
        // Under narrowText the low byte is converted as one ANSI character, which may yield more
        // or fewer units. Otherwise the low 16 bits are taken as one UTF-16 unit.
        const char byte = static_cast<char>(arg.integerBits() & 0xFF);
        body = text::stringToWString(std::string_view(&byte, 1), text::kCodePageAnsi);
    } else {
        body.assign(1, static_cast<char16_t>(arg.integerBits() & 0xFFFF));
    }
    putField(sink, d, "", body, false);
}

void putString(Sink& sink, const Directive& d, const FormatArg& arg) {
    std::u16string body;
    if (arg.isNull()) {
        body = u"(null)";
    } else {
        body = arg.text();
    }
    // The precision limits the units shown, counted after conversion to UTF-16.
    if (d.precision >= 0 && body.size() > static_cast<std::size_t>(d.precision)) body.resize(d.precision);
    putField(sink, d, "", body, false);
}

void putPointer(Sink& sink, const Directive& d, const FormatArg& arg) {
    if (arg.kind() == FormatArg::Kind::None) return;
    char digits[17];
    const std::uint64_t bits = arg.integerBits();
    // Always sixteen uppercase hex digits, highest nibble first: 0x1A gives 000000000000001A.
    for (int i = 0; i < 16; ++i) digits[i] = "0123456789ABCDEF"[(bits >> (60 - 4 * i)) & 0xF];
    putField(sink, d, "", widen(std::string_view(digits, 16)), false);
}

class ArgumentList {
public:
    explicit ArgumentList(std::span<const FormatArg> args) : args_(args) {}
    const FormatArg& next() {
        static const FormatArg none;
        // Past the last argument, every call returns the same FormatArg of kind None, so extra
        // directives consume no real argument.
        return index_ < args_.size() ? args_[index_++] : none;
    }

private:
    std::span<const FormatArg> args_;
    std::size_t index_ = 0;
};

int readNumber(std::u16string_view format, std::size_t& i) {
    int value = 0;
    while (i < format.size() && format[i] >= u'0' && format[i] <= u'9') {
        value = std::min(kMaxWidth, value * 10 + (format[i] - u'0'));
        ++i;
    }
    return value;
}

int argumentAsInt(const FormatArg& arg) {
    // A * argument is read like an int: its low 32 bits, signed, then clamped to plus or minus
    // 2^20.
    const auto v = static_cast<std::int64_t>(truncateTo(arg.integerBits(), Size::Default, true));
    return static_cast<int>(std::max<std::int64_t>(-kMaxWidth, std::min<std::int64_t>(kMaxWidth, v)));
}

// Reads the size letters (hh h l ll L w j z t I I32 I64) of a directive.
void readSize(std::u16string_view format, std::size_t& i, Directive& d) {
    // Positions past the end read as 0, so a format that ends inside the size letters matches
    // nothing further.
    auto at = [&](std::size_t k) { return i + k < format.size() ? format[i + k] : u'\0'; };
    const char16_t c = at(0);
    if (c == u'h') {
        d.narrowText = true;
        // h sets narrowText, which %c reads. hh selects Char and a lone h selects Short.
        d.size = at(1) == u'h' ? Size::Char : Size::Short;
        i += at(1) == u'h' ? 2 : 1;
    } else if (c == u'l') {
        d.size = at(1) == u'l' ? Size::LongLong : Size::Long;
        i += at(1) == u'l' ? 2 : 1;
    } else if (c == u'L' || c == u'w') {
        // L and w are consumed and change nothing.
        ++i;
    } else if (c == u'j' || c == u'z' || c == u't') {
        d.size = Size::LongLong;
        ++i;
    } else if (c == u'I') {
        if (at(1) == u'6' && at(2) == u'4') {
            d.size = Size::LongLong;
            i += 3;
        } else if (at(1) == u'3' && at(2) == u'2') {
            i += 3;
        } else {
            d.size = Size::LongLong;
            ++i;
        }
    }
}

}  // namespace

std::u16string formatWide(std::u16string_view format, std::span<const FormatArg> args, std::size_t maxUnits) {
    Sink sink(maxUnits);
    ArgumentList arguments(args);
    std::size_t i = 0;
    // Stops as soon as the sink is full, so the rest of the format and its arguments are never
    // examined.
    while (i < format.size() && !sink.full()) {
        if (format[i] != u'%') {
            sink.put(format[i++]);
            continue;
        }
        const std::size_t start = i++;
        Directive d;
        // Flags may come in any order and may repeat.
        for (; i < format.size(); ++i) {
            const char16_t c = format[i];
            if (c == u'-') {
                d.left = true;
            } else if (c == u'+') {
                d.plus = true;
            } else if (c == u' ') {
                d.space = true;
            } else if (c == u'#') {
                d.alternate = true;
            } else if (c == u'0') {
                d.zero = true;
            } else {
                break;
            }
        }
        if (i < format.size() && format[i] == u'*') {
            ++i;
            // A * width consumes an argument before the value does. A negative one turns on left
            // alignment and uses its magnitude as the width.
            d.width = argumentAsInt(arguments.next());
            if (d.width < 0) {
                d.left = true;
                d.width = -d.width;
            }
        } else {
            d.width = readNumber(format, i);
        }
        if (i < format.size() && format[i] == u'.') {
            ++i;
            if (i < format.size() && format[i] == u'*') {
                ++i;
                d.precision = argumentAsInt(arguments.next());
                // A negative * precision is treated as if no precision were given.
                if (d.precision < 0) d.precision = -1;
            } else {
                d.precision = readNumber(format, i);
            }
        }
        readSize(format, i, d);
        // A format that ends inside a directive prints nothing for that directive.
        if (i >= format.size()) break;
        const char16_t type = format[i++];
        switch (type) {
            case u'%':
                sink.put(u'%');
                break;
            case u'd':
            case u'i':
            case u'o':
            case u'u':
            case u'x':
            case u'X':
                putInteger(sink, d, static_cast<char>(type), arguments.next());
                break;
            case u'e':
            case u'E':
            case u'f':
            case u'F':
            case u'g':
            case u'G':
            case u'a':
            case u'A':
                putFloat(sink, d, static_cast<char>(type), arguments.next());
                break;
            case u'c':
            case u'C':
                // C is the narrow form of %c, and an l size forces a UTF-16 unit for either
                // letter.
                if (type == u'C') d.narrowText = true;
                if (d.size == Size::Long) d.narrowText = false;
                putCharacter(sink, d, arguments.next());
                break;
            case u's':
            case u'S':
                // S is handled exactly like s: the argument's own kind decides whether the text is
                // narrow or wide.
                putString(sink, d, arguments.next());
                break;
            case u'p':
                putPointer(sink, d, arguments.next());
                break;
            case u'n':
                // %n consumes its argument and writes nothing, so later directives still line up
                // with their own arguments.
                arguments.next();
                break;
            default:
                // An unknown type copies the whole directive, from % through that letter, as text:
                // %5q prints %5q.
                sink.put(format.substr(start, i - start));
                break;
        }
    }
    return sink.take();
}

}  // namespace lumo::log
