#pragma once
// The operands every command that adds an event handler opens with: 0 the
// handler's id, 1 the code position it runs, 2 how many times it runs. The
// operands that follow differ by the kind of handler.

#include <cstdint>
#include <optional>

namespace tov {

class CodeReader;
class EventManager;

struct HandlerOperands {
    std::optional<std::int32_t> handlerId;
    std::optional<std::int32_t> position;
    std::int32_t runs = 0;

    // Reads the operand of key when it is one of the three; false otherwise.
    bool read(std::uint8_t key, CodeReader& reader);
    // The id given, else a new one: it is taken even when no handler comes of
    // the command.
    std::int32_t takeId(EventManager& events) const;
};

}  // namespace tov
