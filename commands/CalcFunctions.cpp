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

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view skipSpace(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    return text;
}

void registerDouble(NativeFunctionManager& natives, std::uint32_t a, std::uint16_t b, std::uint16_t c,
                    const std::array<std::uint8_t, 8>& rest, double (*f)(double)) {
    natives.registerFunction(a, b, c, rest, [f](Context& context) {
        NativeArgs args(context, 1, true);
        args.setDouble(f(args.doubleAt(0)));
    });
}

void registerTest(NativeFunctionManager& natives, std::uint32_t a, std::uint16_t b, std::uint16_t c,
                  const std::array<std::uint8_t, 8>& rest, bool (*f)(double)) {
    natives.registerFunction(a, b, c, rest, [f](Context& context) {
        NativeArgs args(context, 1, true);
        args.setInt(f(args.doubleAt(0)) ? 1 : 0);
    });
}

}  // namespace

std::u16string formatDouble(double value, std::int32_t conversion, std::int32_t width, std::int32_t precision,
                            std::int32_t fill) {
    constexpr std::size_t kLimit = 255;
    char type = static_cast<char>(conversion);
    if (conversion < 0 || conversion > 0x7F || std::string_view("eEfFgG").find(type) == std::string_view::npos)
        type = 'g';
    const std::uint32_t w = std::min<std::uint32_t>(static_cast<std::uint32_t>(width), 65535);
    const std::uint32_t p = std::min<std::uint32_t>(static_cast<std::uint32_t>(precision), 65535);
    const bool zeroFill = (fill & 0xFFFF) == '0' && w != 0;
    const char lower = static_cast<char>(type | 0x20);
    const std::chars_format format = lower == 'e'   ? std::chars_format::scientific
                                     : lower == 'f' ? std::chars_format::fixed
                                                    : std::chars_format::general;
    char buffer[kLimit + 1];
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
    if (text.size() > kLimit) return {};
    return std::u16string(text.begin(), text.end());
}

std::int32_t parseIntOr(std::string_view text, std::int32_t fallback) {
    text = skipSpace(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() == '+' || text.front() == '-') return fallback;
    std::int64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size()) return fallback;
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return fallback;
    return static_cast<std::int32_t>(value);
}

double parseDoubleOr(std::string_view text, double fallback) {
    text = skipSpace(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() == '+' || text.front() == '-') return fallback;
    std::chars_format format = std::chars_format::general;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        format = std::chars_format::hex;
        if (text.empty() || text.front() == '+' || text.front() == '-') return fallback;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, format);
    if (error != std::errc() || end != text.data() + text.size()) return fallback;
    return negative ? -value : value;
}

void CalcCmdExecutor::initNativeFunction(NativeFunctionManager& natives) {
    // Floor, Ceil
    registerDouble(natives, 0xE4244749, 0x689E, 0x46EC, {0x8E, 0xF6, 0xB8, 0x7B, 0x09, 0x6E, 0xA3, 0xD0},
                   [](double x) { return std::floor(x); });
    registerDouble(natives, 0xDE6DE4A5, 0x47E5, 0x48DC, {0x96, 0xF6, 0x10, 0x29, 0xBD, 0x22, 0x6B, 0x70},
                   [](double x) { return std::ceil(x); });
    // FloatToInt: outside the int32 range, and NaN, give the lowest int32.
    natives.registerFunction(0x2CA78A24, 0x78E5, 0x46E8, {0xB6, 0x2E, 0xE9, 0xDB, 0xC9, 0x52, 0x55, 0x8C},
                             [](Context& context) {
                                 NativeArgs args(context, 1, true);
                                 const double x = args.doubleAt(0);
                                 const bool inRange = x > -2147483649.0 && x < 2147483648.0;
                                 args.setInt(inRange ? static_cast<std::int32_t>(x) : INT32_MIN);
                             });
    // Sin, Cos, Tan, Sqrt
    registerDouble(natives, 0xAF048542, 0x1AC2, 0x4769, {0x8C, 0xA6, 0xC4, 0x17, 0xDA, 0x81, 0xDC, 0x0B},
                   [](double x) { return std::sin(x); });
    registerDouble(natives, 0x3286D527, 0x4D19, 0x4FBE, {0xA0, 0xB8, 0x1F, 0x96, 0xC6, 0x04, 0x5C, 0x00},
                   [](double x) { return std::cos(x); });
    registerDouble(natives, 0xAAA5B8C6, 0xB6CB, 0x4720, {0x9E, 0x65, 0x38, 0x85, 0x97, 0x60, 0x40, 0x8B},
                   [](double x) { return std::tan(x); });
    registerDouble(natives, 0xE021453F, 0xBC13, 0x4119, {0x8C, 0xE8, 0x99, 0x8F, 0xFC, 0x66, 0xC7, 0x57},
                   [](double x) { return std::sqrt(x); });
    // IsNaN, IsFinite
    registerTest(natives, 0x1194086E, 0x644D, 0x435F, {0x89, 0xEB, 0x81, 0x9B, 0xFD, 0x5D, 0x84, 0x19},
                 [](double x) { return std::isnan(x); });
    registerTest(natives, 0xF57112C1, 0x9E74, 0x4C5D, {0x9B, 0x8F, 0xB6, 0xF2, 0x94, 0x56, 0x93, 0xD9},
                 [](double x) { return std::isfinite(x); });
    // Rand (min, max)
    RandomGenerator* random = &random_;
    natives.registerFunction(0x2E81EE6A, 0xCB78, 0x4BBB, {0xBF, 0x9E, 0x5F, 0x7F, 0xEF, 0xB2, 0x3A, 0x4E},
                             [random](Context& context) {
                                 NativeArgs args(context, 2, true);
                                 const std::int32_t min = args.intAt(0);
                                 const std::int32_t max = args.intAt(1);
                                 args.setInt(random->uniform(min, max));
                             });
    VariableManager* variables = &variables_;
    // IntToStr (value)
    natives.registerFunction(0xE91B3867, 0x17B0, 0x4379, {0xA6, 0x58, 0x8B, 0xF8, 0x6C, 0x81, 0xEB, 0x9D},
                             [variables](Context& context) {
                                 NativeArgs args(context, 1, true);
                                 const std::string text = std::to_string(args.intAt(0));
                                 args.setObject(variables->newString(std::u16string(text.begin(), text.end())).get());
                             });
    // FloatToStr (value, width, precision, conversion, fill)
    natives.registerFunction(0xC209175F, 0x8666, 0x4348, {0x9C, 0x2A, 0x22, 0x17, 0x5F, 0x8B, 0x42, 0xE6},
                             [variables](Context& context) {
                                 NativeArgs args(context, 5, true);
                                 const double value = args.doubleAt(0);
                                 const std::int32_t width = args.intAt(1);
                                 const std::int32_t precision = args.intAt(2);
                                 const std::int32_t conversion = args.intAt(3);
                                 const std::int32_t fill = args.intAt(4);
                                 const std::u16string text = formatDouble(value, conversion, width, precision, fill);
                                 args.setObject(variables->newString(text).get());
                             });
    // StrToInt (text, default), StrToFloat (text, default): one byte per unit.
    natives.registerFunction(0x286A6CFE, 0x3CB0, 0x4952, {0x98, 0x16, 0xDC, 0x27, 0x8F, 0x60, 0xEE, 0xDF},
                             [variables](Context& context) {
                                 NativeArgs args(context, 2, true);
                                 const ystvm::Object* text = args.objectAt(0);
                                 const std::int32_t fallback = args.intAt(1);
                                 args.setInt(parseIntOr(vmStringToString(text, variables->stringCodePage()), fallback));
                             });
    natives.registerFunction(0x27BEFB37, 0x5E18, 0x4A7F, {0x8B, 0x7F, 0x22, 0x95, 0x25, 0x64, 0x8F, 0x6C},
                             [variables](Context& context) {
                                 NativeArgs args(context, 2, true);
                                 const ystvm::Object* text = args.objectAt(0);
                                 const double fallback = args.doubleAt(1);
                                 args.setDouble(parseDoubleOr(vmStringToString(text, variables->stringCodePage()), fallback));
                             });
}

}  // namespace tov
