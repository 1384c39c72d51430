// The calculation natives and the locale-free number texts they use.

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "commands/CalcCmdExecutor.h"
#include "scenario/NativeArgs.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/RandomGenerator.h"
#include "scenario/vars/VariableManager.h"
#include "scenario/vm/VmString.h"

namespace tov {

namespace {

using Context = ystvm::ExecutionContext;

// Matches the space and '\t' through '\r', which is the set isspace accepts in the "C" locale.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Leading white space and one sign, as strtol takes them; false when no
// digit can follow.
bool takeSign(std::string_view& text, bool& negative) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A second sign is refused here because from_chars would itself take a leading '-': "--5"
    // would otherwise parse as 5 and "+-5" as -5.
    return !text.empty() && text.front() != '+' && text.front() != '-';
}

// Wraps a double-to-double function as a native of one argument whose result is set as a double.
void registerDouble(NativeFunctionManager& natives, std::string_view id, double (*f)(double)) {
    registerNative(natives, id, [f](Context& context) {
        NativeArgs args(context, 1, true);
        args.setDouble(f(args.doubleAt(0)));
    });
}

// Wraps a test on a double as a native of one argument that returns the int 1 or 0.
void registerTest(NativeFunctionManager& natives, std::string_view id, bool (*f)(double)) {
    registerNative(natives, id, [f](Context& context) {
        NativeArgs args(context, 1, true);
        args.setInt(f(args.doubleAt(0)) ? 1 : 0);
    });
}

}  // namespace

std::u16string formatDouble(double value, std::int32_t conversion, std::int32_t width, std::int32_t precision,
                            std::int32_t fill) {
    constexpr std::size_t kLimit = 255;
    char type = static_cast<char>(conversion);
    // The range check comes before the match because the cast keeps only the low byte: 0x165 would
    // become 0x65, 'e', and pass.
    if (conversion < 0 || conversion > 0x7F || std::string_view("eEfFgG").find(type) == std::string_view::npos)
        type = 'g';
    // A negative width or precision turns into a huge unsigned value and is capped. For example,
    // width -1 becomes 4294967295, then 65535, and the padded text is then longer than 255, so the
    // result is empty.
    const std::uint32_t w = std::min<std::uint32_t>(static_cast<std::uint32_t>(width), 65535);
    const std::uint32_t p = std::min<std::uint32_t>(static_cast<std::uint32_t>(precision), 65535);
    const bool zeroFill = (fill & 0xFFFF) == '0' && w != 0;
    // Setting bit 0x20 lowercases an ASCII letter. A type that differs from its lowercase form
    // means an uppercase conversion was asked for, and the text is uppercased below.
    const char lower = static_cast<char>(type | 0x20);
    const std::chars_format format = lower == 'e'   ? std::chars_format::scientific
                                     : lower == 'f' ? std::chars_format::fixed
                                                    : std::chars_format::general;
    char buffer[kLimit + 1];
    // to_chars fails when the text does not fit in 255 characters. For example, a fixed conversion
    // of 1e300 needs more than 300 digits and gives the empty string.
    const auto [end, error] = std::to_chars(buffer, buffer + kLimit, value, format, static_cast<int>(p));
    if (error != std::errc()) return {};
    std::string text(buffer, end);
    if (type != lower)
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (text.size() < w) {
        const std::size_t pad = w - text.size();
        // Zeros go after the sign; infinities and NaN are padded with spaces.
        if (zeroFill && std::isfinite(value)) text.insert(text[0] == '-' ? 1 : 0, pad, '0');
        else text.insert(0, pad, ' ');
    }
    // Checked again after padding, since a width of up to 65535 can push a short text past the
    // limit.
    if (text.size() > kLimit) return {};
    // Every character is ASCII here, so each byte widens to one UTF-16 unit.
    return std::u16string(text.begin(), text.end());
}

std::int32_t parseIntOr(std::string_view text, std::int32_t fallback) {
    bool negative = false;
    if (!takeSign(text, negative)) return fallback;
    // The magnitude is read as 64-bit so that the lowest int32 is reachable. "-2147483648" gives a
    // magnitude of 2147483648 and then -2147483648, which is kept, while "2147483648" is out of
    // range and gives the fallback.
    std::int64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // Trailing characters, trailing white space among them, give the fallback, as does a magnitude
    // too large for int64.
    if (error != std::errc() || end != text.data() + text.size()) return fallback;
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return fallback;
    return static_cast<std::int32_t>(value);
}

double parseDoubleOr(std::string_view text, double fallback) {
    bool negative = false;
    if (!takeSign(text, negative)) return fallback;
    std::chars_format format = std::chars_format::general;
    // from_chars takes no "0x" prefix, so the prefix is stripped and hex parsing is chosen. "0x"
    // alone is too short for this branch, so it parses "0", leaves the 'x' and gives the fallback.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        format = std::chars_format::hex;
        // A sign after the prefix, as in "0x-1", is refused, so only the sign before the prefix
        // counts.
        if (text.empty() || text.front() == '+' || text.front() == '-') return fallback;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, format);
    if (error != std::errc() || end != text.data() + text.size()) return fallback;
    return negative ? -value : value;
}

void CalcCmdExecutor::initNativeFunction(NativeFunctionManager& natives) {
    registerDouble(natives, "{E4244749-689E-46EC-8EF6-B87B096EA3D0}", [](double x) { return std::floor(x); });
    registerDouble(natives, "{DE6DE4A5-47E5-48DC-96E1-1029BD226B70}", [](double x) { return std::ceil(x); });
    // FloatToInt: outside the int32 range, and NaN, give the lowest int32.
    registerNative(natives, "{2CA78A24-78E5-46E8-B62E-E9DBC952558C}", [](Context& context) {
        NativeArgs args(context, 1, true);
        const double x = args.doubleAt(0);
        // Both bounds are exclusive, and the cast truncates toward zero: -2147483648.9 gives
        // INT32_MIN and 2147483647.9 gives INT32_MAX. NaN fails both comparisons.
        const bool inRange = x > -2147483649.0 && x < 2147483648.0;
        args.setInt(inRange ? static_cast<std::int32_t>(x) : INT32_MIN);
    });
    registerDouble(natives, "{AF048542-1AC2-4769-8CA6-C417DA81DC0B}", [](double x) { return std::sin(x); });
    registerDouble(natives, "{3286D527-4D19-4FBE-A0B8-1F96C6045C00}", [](double x) { return std::cos(x); });
    registerDouble(natives, "{AAA5B8C6-B6CB-4720-9E65-38859760408B}", [](double x) { return std::tan(x); });
    registerDouble(natives, "{E021453F-BC13-4119-8CE8-998FFC66C757}", [](double x) { return std::sqrt(x); });
    registerTest(natives, "{1194086E-644D-435F-89EB-819BFD5D8419}", [](double x) { return std::isnan(x); });
    registerTest(natives, "{F57112C1-9E74-4C5D-9B8F-B6F2945693D9}", [](double x) { return std::isfinite(x); });
    // Rand (min, max)
    RandomGenerator* random = &random_;
    registerNative(natives, "{2E81EE6A-CB78-4BBB-BF9E-5F7FEFB23A4E}", [random](Context& context) {
        NativeArgs args(context, 2, true);
        const std::int32_t min = args.intAt(0);
        const std::int32_t max = args.intAt(1);
        args.setInt(random->uniform(min, max));
    });
    VariableManager* variables = &variables_;
    // IntToStr (value)
    registerNative(natives, "{E91B3867-17B0-4379-A658-8BF86C81EB9D}", [variables](Context& context) {
        NativeArgs args(context, 1, true);
        // to_string writes ASCII digits and a '-', each widened to one unit.
        const std::string text = std::to_string(args.intAt(0));
        args.setObject(variables->newString(std::u16string(text.begin(), text.end())).get());
    });
    // FloatToStr (value, width, precision, conversion, fill)
    registerNative(natives, "{C209175F-8666-4348-9C2A-22175F8B42E6}", [variables](Context& context) {
        NativeArgs args(context, 5, true);
        const double value = args.doubleAt(0);
        const std::int32_t width = args.intAt(1);
        const std::int32_t precision = args.intAt(2);
        const std::int32_t conversion = args.intAt(3);
        const std::int32_t fill = args.intAt(4);
        // The argument order (width, precision, conversion) differs from formatDouble's parameter
        // order, which puts conversion first.
        args.setObject(variables->newString(formatDouble(value, conversion, width, precision, fill)).get());
    });
    // StrToInt (text, default), StrToFloat (text, default): one byte per unit.
    registerNative(natives, "{286A6CFE-3CB0-4952-9816-DC278F60EEDF}", [variables](Context& context) {
        NativeArgs args(context, 2, true);
        const ystvm::Object* text = args.objectAt(0);
        const std::int32_t fallback = args.intAt(1);
        args.setInt(parseIntOr(vmStringToString(text, variables->stringCodePage()), fallback));
    });
    registerNative(natives, "{27BEFB37-5E18-4A7F-8B7F-229525648F6C}", [variables](Context& context) {
        NativeArgs args(context, 2, true);
        const ystvm::Object* text = args.objectAt(0);
        const double fallback = args.doubleAt(1);
        // The fallback is read as a double, unlike StrToInt's int fallback.
        args.setDouble(parseDoubleOr(vmStringToString(text, variables->stringCodePage()), fallback));
    });
}

}  // namespace tov
