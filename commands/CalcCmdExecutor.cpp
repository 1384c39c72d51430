/*
 * Runs the scenario's calculation commands, each handler reading its operands as keyed pieces from
 * a CodeReader and writing results into variables through variables_ or the executor's setters.
 * kCommands ties each opcode to its handler. Handlers that take an optional result reference
 * compute but store nothing when that operand is missing. Every handler returns false except
 * enterFrame, which returns true when acceptTarget turns its jump target down.
 */
#include "commands/CalcCmdExecutor.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "commands/DecoderCmdExecutor.h"
#include "image/Angles.h"
#include "platform/util/TimeValues.h"
#include "scenario/RandomGenerator.h"
#include "scenario/ScenarioLog.h"
#include "scenario/vars/VariableManager.h"

namespace tov {

namespace {

// to_string yields only ASCII digits and a minus sign, so widening each char gives the same text,
// e.g. -42 becomes u"-42".
std::u16string decimal(std::int32_t value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// Truncation after the mode's rounding; out of range or NaN is an overflow.
std::int32_t roundToInt(double value, std::int32_t mode, std::int32_t nanValue, bool& overflow) {
    // Both bounds are exact doubles; the test is written as a negation so that NaN, failing both
    // comparisons, also counts as overflow.
    constexpr double kLower = -2147483648.0;
    constexpr double kUpper = 2147483647.0;
    overflow = !(value >= kLower && value <= kUpper);
    // 3e9 gives 2147483647, -3e9 gives INT32_MIN, and NaN gives the caller's nanValue.
    if (overflow) return value > kUpper ? 2147483647 : value < kLower ? -2147483647 - 1 : nanValue;
    // For -2.7, mode 0 truncates to -2, mode 1 floors to -3, mode 2 ceils to -2; any other mode
    // returns 0 without setting overflow.
    switch (mode) {
        case 0: return static_cast<std::int32_t>(value);
        case 1: return static_cast<std::int32_t>(std::floor(value));
        case 2: return static_cast<std::int32_t>(std::ceil(value));
        default: return 0;
    }
}

}  // namespace

// Opcode 0x19 has no entry.
const CalcCmdExecutor::Command CalcCmdExecutor::kCommands[13] = {
    {0x10, false, &CalcCmdExecutor::evaluate},         {0x11, false, &CalcCmdExecutor::evaluateFirstMatch},
    {0x12, false, &CalcCmdExecutor::enterFrame},       {0x13, false, &CalcCmdExecutor::leaveFrame},
    {0x14, false, &CalcCmdExecutor::seedRandom},       {0x15, false, &CalcCmdExecutor::randomInt},
    {0x16, false, &CalcCmdExecutor::getDateTime},      {0x17, false, &CalcCmdExecutor::concatStrings},
    {0x18, false, &CalcCmdExecutor::stringLength},     {0x1A, false, &CalcCmdExecutor::storeIntAsDouble},
    {0x1B, false, &CalcCmdExecutor::doubleToInt},      {0x1C, false, &CalcCmdExecutor::repeatChar},
    {0x1D, false, &CalcCmdExecutor::mathFunctions},
};

// Key 0 conditions switch the other operands on and off; unevaluated ones
// are stepped over.
bool CalcCmdExecutor::evaluate(CodeReader& reader, Decoder&) {
    // Starts active, so expressions before the first condition run. For keys 1, 0 (false), 1, 0
    // (true), 1, the first and third expressions run and the second is skipped; every condition is
    // itself read.
    bool active = true;
    for (std::uint8_t key; (key = reader.readOperandKey()) != kOperandListEnd;) {
        if (key == 0) active = reader.readBool();
        else if (active) reader.evaluateDiscard();
        else reader.skipExpression();
    }
    return false;
}

// Only the expressions after the first true condition run, up to the next
// condition; nothing after that is evaluated.
bool CalcCmdExecutor::evaluateFirstMatch(CodeReader& reader, Decoder&) {
    // A condition that arrives while running moves to kDone; from then on conditions are skipped
    // rather than read. For false, A, true, B, true, C: A is skipped, B runs, and the third
    // condition and C are both skipped.
    enum { kSearching, kRunning, kDone } state = kSearching;
    for (std::uint8_t key; (key = reader.readOperandKey()) != kOperandListEnd;) {
        if (key == 0) {
            if (state == kRunning) state = kDone;
            if (state == kSearching) {
                if (reader.readBool()) state = kRunning;
                continue;
            }
            reader.skipExpression();
        } else if (state == kRunning) {
            reader.evaluateDiscard();
        } else {
            reader.skipExpression();
        }
    }
    return false;
}

// Operands 0: frame type index, 1: frame object, 2: call target.
bool CalcCmdExecutor::enterFrame(CodeReader& reader, Decoder& decoder) {
    std::int32_t typeIndex = -1;
    ystvm::ObjectPtr object;
    bool hasObject = false;
    bool hasTarget = false;
    std::optional<std::uint32_t> target;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) typeIndex = reader.readInt();
        else if (key == 1) object = reader.readObject(), hasObject = true;
        else if (key == 2) target = reader.readPointer(), hasTarget = true;
        else return false;
        return true;
    });
    // An object operand takes precedence over a type index; with neither, no frame is entered, but
    // a target can still be jumped to.
    if (hasObject) variables_.pushAutoFrame(std::move(object));
    else if (typeIndex >= 0) variables_.enterFrame(typeIndex);
    if (!hasTarget) return false;
    // On rejection it returns true without pushing a return address.
    if (!acceptTarget(target, reader, decoder, 0x12, kNoCodePositionMessage)) return true;
    // The return position is pushed before jumping so the called code can come back here.
    reader.pushReturnAndJump(static_cast<std::int32_t>(*target));
    return false;
}

bool CalcCmdExecutor::leaveFrame(CodeReader& reader, Decoder&) {
    std::int32_t typeIndex = -1;
    readOperands(reader, [&](std::uint8_t key) {
        if (key != 0) return false;
        typeIndex = reader.readInt();
        return true;
    });
    // Called even when key 0 is absent, with -1.
    variables_.leaveFrame(typeIndex);
    return false;
}

bool CalcCmdExecutor::seedRandom(CodeReader& reader, Decoder&) {
    readOperands(reader, [&](std::uint8_t key) {
        if (key != 0) return false;
        const std::int32_t seed = reader.readInt();
        // A seed of -1 takes the current time in seconds, so runs differ; any other value,
        // negatives included after the unsigned cast, gives a repeatable sequence.
        random_.generator().seed(seed == -1 ? static_cast<std::uint32_t>(lumo::util::getCurrentTime().seconds)
                                            : static_cast<std::uint32_t>(seed));
        return true;
    });
    return false;
}

bool CalcCmdExecutor::randomInt(CodeReader& reader, Decoder&) {
    std::optional<ystvm::ValueRef> result;
    // Missing bounds default to 0 and 100.
    std::int32_t min = 0;
    std::int32_t max = 100;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) result = reader.readValueRef();
        else if (key == 1) min = reader.readInt();
        else if (key == 2) max = reader.readInt();
        else return false;
        return true;
    });
    if (result) setIntValue(*result, random_.uniform(min, max));
    return false;
}

bool CalcCmdExecutor::getDateTime(CodeReader& reader, Decoder&) {
    std::optional<ystvm::ValueRef> result;
    std::int32_t field = -1;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) result = reader.readValueRef();
        else if (key == 1) field = reader.readInt();
        else return false;
        return true;
    });
    // An out-of-range field leaves the result untouched.
    if (!result || field < 0 || field > 6) return false;
    const lumo::util::LocalDateTime now = lumo::util::toLocalDateTime(lumo::util::getCurrentTime());
    // Weekday comes before day: field 2 yields the weekday, field 3 the day of the month.
    const std::int32_t fields[7] = {now.year, now.month, now.weekday, now.day, now.hour, now.minute, now.second};
    setIntValue(*result, fields[field]);
    return false;
}

bool CalcCmdExecutor::concatStrings(CodeReader& reader, Decoder&) {
    std::optional<ystvm::ValueRef> result;
    // Pieces join in operand order, so a string key then a key 2 of 42 yields the string followed
    // by "42".
    std::u16string text;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) result = reader.readValueRef();
        else if (key == 1) text += reader.readWString();
        else if (key == 2) text += decimal(reader.readInt());
        else return false;
        return true;
    });
    if (result) variables_.setStringValue(*result, text);
    return false;
}

bool CalcCmdExecutor::stringLength(CodeReader& reader, Decoder&) {
    std::optional<ystvm::ValueRef> result;
    std::int32_t length = 0;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) result = reader.readValueRef();
        else if (key == 1) length = static_cast<std::int32_t>(std::min<std::size_t>(reader.readString().size(), INT32_MAX));
        else return false;
        return true;
    });
    if (result) setIntValue(*result, length);
    return false;
}

bool CalcCmdExecutor::storeIntAsDouble(CodeReader& reader, Decoder&) {
    std::optional<ystvm::ValueRef> result;
    std::optional<std::int32_t> value;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) result = reader.readValueRef();
        else if (key == 1) value = reader.readInt();
        else return false;
        return true;
    });
    // Unlike randomInt there is no default: both operands are needed before anything is stored.
    if (result && value) setDoubleValue(*result, *value);
    return false;
}

bool CalcCmdExecutor::doubleToInt(CodeReader& reader, Decoder&) {
    std::optional<ystvm::ValueRef> result;
    std::optional<ystvm::ValueRef> overflowFlag;
    std::optional<double> value;
    std::int32_t mode = 0;
    std::int32_t nanValue = 0;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) result = reader.readValueRef();
        else if (key == 1) value = reader.readDouble();
        else if (key == 2) mode = reader.readInt();
        else if (key == 3) overflowFlag = reader.readValueRef();
        else if (key == 4) nanValue = reader.readInt();
        else return false;
        return true;
    });
    // Without a value neither the result nor the flag is written.
    if (!value) return false;
    bool overflow = false;
    const std::int32_t converted = roundToInt(*value, mode, nanValue, overflow);
    if (result) setIntValue(*result, converted);
    // The flag is written even when false, clearing an earlier overflow.
    if (overflowFlag) setBoolValue(*overflowFlag, overflow);
    return false;
}

bool CalcCmdExecutor::repeatChar(CodeReader& reader, Decoder&) {
    std::optional<ystvm::ValueRef> result;
    std::int32_t count = 0;
    std::int32_t unit = 32;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) result = reader.readValueRef();
        else if (key == 1) count = reader.readInt();
        else if (key == 2) unit = reader.readInt();
        else return false;
        return true;
    });
    if (!result) return false;
    // A negative count gives an empty string; the default unit 32 is a space, and other units keep
    // only their low 16 bits.
    const std::int32_t n = std::clamp(count, 0, kMaxRepeatedUnits);
    variables_.setStringValue(*result, std::u16string(static_cast<std::size_t>(n), static_cast<char16_t>(unit)));
    return false;
}

// Each result key stores its function of the argument as it stands there.
bool CalcCmdExecutor::mathFunctions(CodeReader& reader, Decoder&) {
    // Keys act in stream order, so a result key before any argument uses 0 (cos gives 1) and one
    // after a new argument uses that one.
    double x = 0.0;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: x = reader.readDouble(); break;
            // Key 1 takes degrees, e.g. 180 becomes pi, so sin then yields about 0; sqrt of a
            // negative argument stores NaN.
            case 1: x = lumo::degreesToRadians(reader.readDouble()); break;
            case 16: setDoubleValue(reader.readValueRef(), std::sqrt(x)); break;
            case 17: setDoubleValue(reader.readValueRef(), std::cos(x)); break;
            case 18: setDoubleValue(reader.readValueRef(), std::sin(x)); break;
            case 19: setDoubleValue(reader.readValueRef(), std::tan(x)); break;
            default: return false;
        }
        return true;
    });
    return false;
}

}  // namespace tov
