/*
 * Checks a command's jump target, and stops the scenario as a fault when the target is missing or
 * rejected.
 */
#include "scenario/decoder/JumpTarget.h"

#include "scenario/ScenarioLog.h"
#include "scenario/decoder/CodeReader.h"
#include "scenario/decoder/Decoder.h"

namespace tov {

bool acceptTarget(std::optional<std::uint32_t> target, CodeReader& reader, Decoder& decoder, std::int32_t code,
                  const char* noPositionMessage) {
    // Only a missing target is logged here, with the running command's position.
    if (!target) logError(noPositionMessage, decoder.runningPosition());
    if (target && reader.checkJumpTarget(*target, code)) return true;
    decoder.stopOnFault();
    return false;
}

}  // namespace tov
