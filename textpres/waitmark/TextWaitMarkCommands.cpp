/*
 * Decodes the operand lists of wait-mark commands. readList reads operand keys until the list-end
 * key and passes each one to a callback. The callback either reads that key's value or refuses it,
 * and a refused value is evaluated and discarded. readWaitMarkFrames rebuilds the frame list.
 * readWaitMarkPlacement gathers placement values and applies them once, at the end.
 */
#include "textpres/waitmark/TextWaitMarkCommands.h"

#include "scenario/decoder/CodeReader.h"
#include "textpres/waitmark/TextWaitMarkPlacement.h"

namespace tov {
namespace {

// Reads the list up to its end; keys take refuses are evaluated and dropped.
template <class Take>
void readList(CodeReader& reader, Take take) {
    for (;;) {
        const std::uint8_t key = reader.readOperandKey();
        if (key == kOperandListEnd) return;
        // A refused operand's value must still be consumed, or the next key would be read from
        // inside it.
        if (!take(key)) reader.evaluateDiscard();
    }
}

}  // namespace

void readWaitMarkFrames(CodeReader& reader, TextWaitMarkSettings& settings) {
    settings.frames.clear();
    std::int32_t durationMs = kDefaultWaitMarkFrameMs;
    readList(reader, [&](std::uint8_t key) {
        if (key == 0) {
            // A length applies only to frames added after it. Example: keys 1(a), 0(200), 1(b)
            // give a at 500 ms and b at 200 ms.
            durationMs = reader.readInt();
        } else if (key == 1) {
            const std::int32_t imageId = reader.readInt();
            settings.frames.push_back({imageId, durationMs});
        } else {
            return false;
        }
        return true;
    });
}

void readWaitMarkPlacement(CodeReader& reader, TextWaitMarkSettings& settings) {
    TextWaitMarkPlacement placement;
    readList(reader, [&](std::uint8_t key) {
        if (key > TextWaitMarkPlacement::kLastKey) return false;
        placement.take(key, reader.readInt());
        return true;
    });
    // Applied only after the whole list, so key order does not matter and a form other than 0 or 1
    // leaves the settings untouched.
    placement.applyTo(settings);
}

}  // namespace tov
