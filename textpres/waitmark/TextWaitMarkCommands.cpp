#include "textpres/waitmark/TextWaitMarkCommands.h"

#include "scenario/decoder/CodeReader.h"

namespace tov {
namespace {

// Reads the list up to its end; keys take refuses are evaluated and dropped.
template <class Take>
void readList(CodeReader& reader, Take take) {
    for (;;) {
        const std::uint8_t key = reader.readOperandKey();
        if (key == kOperandListEnd) return;
        if (!take(key)) reader.evaluateDiscard();
    }
}

}  // namespace

void readWaitMarkFrames(CodeReader& reader, TextWaitMarkSettings& settings) {
    settings.frames.clear();
    std::int32_t durationMs = kDefaultWaitMarkFrameMs;
    readList(reader, [&](std::uint8_t key) {
        if (key == 0) {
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
    std::int32_t form = -1;
    std::int32_t values[7] = {0, 0, 0, TextWaitMarkSettings::kRowAfterText, TextWaitMarkSettings::kPlaceAfterText,
                              0, 0};
    readList(reader, [&](std::uint8_t key) {
        if (key > 6) return false;
        const std::int32_t value = reader.readInt();
        if (key == 0) form = value;
        // Choices out of range keep what the command had so far.
        else if (key == 3 && (value < TextWaitMarkSettings::kRowFirst || value > TextWaitMarkSettings::kRowFarEdge))
            return true;
        else if (key == 4 &&
                 (value < TextWaitMarkSettings::kPlaceAfterText || value > TextWaitMarkSettings::kPlaceCentre))
            return true;
        else values[key] = value;
        return true;
    });
    if (form != 0 && form != 1) return;
    // Form 0 places the mark at a fixed point of the text box, form 1 after
    // the text.
    settings.fixedPosition = form == 0;
    settings.x = values[1];
    settings.y = values[2];
    settings.rowChoice = values[3];
    settings.placeChoice = values[4];
    settings.crossOffset = values[5];
    settings.alongOffset = values[6];
}

}  // namespace tov
