#pragma once
// The scenario's calculation commands: guarded and first-match evaluation,
// entering and leaving auto-variable frames around calls, random numbers,
// the local date and time, building strings, conversions between integers
// and doubles, and square root and trigonometry. Every command completes
// before execute returns. initNativeFunction registers the fourteen numeric
// and string natives scenario expressions call.

#include <cstdint>
#include <string>
#include <string_view>

#include "scenario/exec/NoBlockCodeCmdExecutorImpl.h"

namespace tov {

class NativeFunctionManager;
class RandomGenerator;
class VariableManager;

// The longest string 0x1C builds, in units.
inline constexpr std::int32_t kMaxRepeatedUnits = 1 << 20;

// printf's %e, %f or %g of the value (any other conversion code is 'g'),
// always in the "C" locale. Width and precision count as unsigned, capped at
// 65535; a fill of '0' pads with zeros. Output longer than 255 characters
// gives the empty string.
std::u16string formatDouble(double value, std::int32_t conversion, std::int32_t width, std::int32_t precision,
                            std::int32_t fill);
// Base-10 integer and floating-point parses in the "C" locale, leading white
// space allowed; an empty text, trailing characters or a value outside the
// type's range give the default.
std::int32_t parseIntOr(std::string_view text, std::int32_t fallback);
double parseDoubleOr(std::string_view text, double fallback);

class CalcCmdExecutor final : public NoBlockCodeCmdExecutorImpl<CalcCmdExecutor> {
public:
    CalcCmdExecutor(VariableManager& variables, RandomGenerator& random)
        : NoBlockCodeCmdExecutorImpl(kCommands), variables_(variables), random_(random) {}

    void initNativeFunction(NativeFunctionManager& natives);

private:
    bool evaluate(CodeReader& reader, Decoder& decoder);
    bool evaluateFirstMatch(CodeReader& reader, Decoder& decoder);
    bool enterFrame(CodeReader& reader, Decoder& decoder);
    bool leaveFrame(CodeReader& reader, Decoder& decoder);
    bool seedRandom(CodeReader& reader, Decoder& decoder);
    bool randomInt(CodeReader& reader, Decoder& decoder);
    bool getDateTime(CodeReader& reader, Decoder& decoder);
    bool concatStrings(CodeReader& reader, Decoder& decoder);
    bool stringLength(CodeReader& reader, Decoder& decoder);
    bool storeIntAsDouble(CodeReader& reader, Decoder& decoder);
    bool doubleToInt(CodeReader& reader, Decoder& decoder);
    bool repeatChar(CodeReader& reader, Decoder& decoder);
    bool mathFunctions(CodeReader& reader, Decoder& decoder);

    static const Command kCommands[13];

    VariableManager& variables_;
    RandomGenerator& random_;
};

}  // namespace tov
