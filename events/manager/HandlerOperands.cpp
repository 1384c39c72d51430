/*
 * Reads the operands that open every handler-adding command and picks the handler id, allocating
 * one from the event manager when none was read.
 */
#include "events/manager/HandlerOperands.h"

#include "events/manager/EventManager.h"
#include "scenario/decoder/CodeReader.h"

namespace tov {

bool HandlerOperands::read(std::uint8_t key, CodeReader& reader) {
    switch (key) {
    case 0: handlerId = reader.readInt(); return true;
    case 1: {
        const std::optional<std::uint32_t> pointer = reader.readPointer();
        // An absent pointer leaves position empty; a present one is cast to a signed 32-bit code
        // position.
        position = pointer ? std::optional<std::int32_t>(static_cast<std::int32_t>(*pointer)) : std::nullopt;
        return true;
    }
    case 2: runs = reader.readInt(); return true;
    default: return false;
    }
}

std::int32_t HandlerOperands::takeId(EventManager& events) const {
    // Allocation happens on every call without an id.
    return handlerId ? *handlerId : events.allocateHandlerId();
}

}  // namespace tov
