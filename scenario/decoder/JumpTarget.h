#pragma once
// Where a command may send the code reader: a position inside the code. A
// target that gives no code position (its expression failed or gave another
// kind of value) or one outside the code stops the scenario as a fault: any
// position put in its place, 0 above all, would run the code from there again
// and again, and one past the end would end the scenario as if it had come
// to its end.

#include <cstdint>
#include <optional>

#include "platform/i18n/MessageId.h"

namespace tov {

class CodeReader;
class Decoder;

inline constexpr const char* kCallWithoutTargetMessage =
    lumo::i18n::messageId("The call at position %d has no code position to go to. The scenario stops.");
inline constexpr const char* kNoCodePositionMessage =
    lumo::i18n::messageId("The command at position %d has no code position to go to. The scenario stops.");

// Whether the running command may go to `target`. One that gives no code
// position is logged with the message and the command's position, one outside
// the code with the command's code; both stop the scenario as a fault.
bool acceptTarget(std::optional<std::uint32_t> target, CodeReader& reader, Decoder& decoder, std::int32_t code,
                  const char* noPositionMessage = kNoCodePositionMessage);

}  // namespace tov
