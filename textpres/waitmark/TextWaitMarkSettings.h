#pragma once
// How the wait mark looks and where it goes: the animation frames, the text
// areas that get a mark, and the placement rules that
// TextAreaLayer::getWaitMarkPosition applies to the laid-out text. A plain
// value that the click, choice and automatic-click commands each keep and
// save.
//
// Saved record 'TWMS' (little-endian, no version): tag; byte fixedPosition;
// i32 x, y, rowChoice, placeChoice, crossOffset, alongOffset; u32 frame count
// n, then n frames each the image resource's name (u32 length, bytes) and i32
// durationMs; byte allTextAreas; byte selectedTextArea; u32 layer id count m,
// then m i32; byte followProgress. Flags are written as 0 or 1 and read as
// non-zero or zero.

#include <cstdint>
#include <vector>

#include "platform/io/InputStream.h"
#include "platform/io/OutputStream.h"

namespace tov {

class SecReader;

class TextWaitMarkSettings {
public:
    struct Frame {
        std::int32_t imageId = -1;
        std::int32_t durationMs = 0;
        bool operator==(const Frame&) const = default;
    };

    // Row choices: where the mark goes across the lines.
    enum RowChoice : std::int32_t {
        kRowFirst = 0,
        kRowLast = 1,
        kRowAfterText = 2,  // the last row, or a new one when the mark does not fit
        kRowBelowLast = 3,
        kRowFarEdge = 4,
    };
    // Place choices: where along the chosen row.
    enum PlaceChoice : std::int32_t {
        kPlaceAfterText = 0,
        kPlaceRowStart = 1,
        kPlaceRowEnd = 2,
        kPlaceCentre = 3,
    };

    bool fixedPosition = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t rowChoice = kRowAfterText;
    std::int32_t placeChoice = kPlaceAfterText;
    std::int32_t crossOffset = 0;
    std::int32_t alongOffset = 0;
    // No frames: no mark.
    std::vector<Frame> frames;
    // A mark on every text area; otherwise on the selected one (when
    // selectedTextArea) and on those of layerIds.
    bool allTextAreas = false;
    bool selectedTextArea = true;
    std::vector<std::int32_t> layerIds;
    // The frames follow the caller's progress source instead of their durations.
    bool followProgress = false;

    TextWaitMarkSettings() = default;
    TextWaitMarkSettings(const TextWaitMarkSettings&) = default;
    TextWaitMarkSettings& operator=(const TextWaitMarkSettings&) = default;
    bool operator==(const TextWaitMarkSettings&) const = default;

    // Empties frames and layerIds; the other fields stay.
    void clear();

    // Frame images are written by their resource names, so a rebuilt
    // scenario whose indexes moved still finds them.
    static void write(lumo::io::OutputStream& out, const TextWaitMarkSettings& settings, const SecReader& resources);
    // The defaults overwritten by the record. A short read, a tag other than
    // 'TWMS' or a frame name the scenario lacks throws
    // lumo::io::IOFormatException; counts cost only the bytes that really
    // arrive.
    static TextWaitMarkSettings read(lumo::io::InputStream& in, const SecReader& resources);
};

}  // namespace tov
