/*
 * Reads and writes the display settings of a game's settings key through AppSettings, with
 * readSwitch turning a stored integer into a switch through displaySwitchOn. Reading starts from
 * the caller's values and replaces a field only when the stored value passes its check, using
 * sentinel defaults: 0 for the size, depth and rate, -1 for the stretch method. Each missing value
 * goes through readInt, so it also sets the settings' error flag.
 */
#include "platform/util/DisplaySettings.h"

#include "platform/util/AppSettings.h"

namespace lumo::util {
namespace {

bool readSwitch(AppSettings& settings, const char* key, bool current) {
    // The current value becomes the default, so a missing switch keeps it.
    return displaySwitchOn(settings.readInt(key, current ? 1 : 0));
}

}  // namespace

StretchMethod drawnStretchMethod(std::int32_t stored) {
    switch (stored) {
        case kStretchFill:
        case kStretchFull:
        case kStretchCentred:
            return static_cast<StretchMethod>(stored);
        default:
            // Negative and unknown values, such as 4 or -1, draw as fit.
            return kStretchFit;
    }
}

void readDisplaySettings(AppSettings& settings, DisplaySettings& values) {
    // A missing value, or one of another type, reads as the default given here.
    values.changeDisplayMode = !readSwitch(settings, kNoChangeDisplayModeKey, !values.changeDisplayMode);
    const std::int32_t width = settings.readInt(kFullscreenWidthKey, 0);
    const std::int32_t height = settings.readInt(kFullscreenHeightKey, 0);
    // The size changes only as a pair: a stored width of 1280 with a missing height, read as 0,
    // keeps both old values.
    if (width != 0 && height != 0) {
        values.fullscreenWidth = width;
        values.fullscreenHeight = height;
    }
    if (const std::int32_t bits = settings.readInt(kFullscreenBitsKey, 0); bits != 0) values.fullscreenBits = bits;
    if (const std::int32_t rate = settings.readInt(kFullscreenFreqKey, 0); rate != 0) values.fullscreenFreq = rate;
    values.fitScreenInFullscreenMode =
        readSwitch(settings, kFitScreenInFullscreenModeKey, values.fitScreenInFullscreenMode);
    // A stored value of 0 or more is kept as it is, so 7 stays 7 and is drawn as fit through
    // drawnStretchMethod.
    if (const std::int32_t method = settings.readInt(kFullscreenStretchMethodKey, -1); method >= 0)
        values.fullscreenStretchMethod = method;
    values.windowResizable = readSwitch(settings, kWindowResizableKey, values.windowResizable);
}

void writeDisplaySettings(AppSettings& settings, const DisplaySettings& values) {
    settings.writeBool(kNoChangeDisplayModeKey, !values.changeDisplayMode);
    settings.writeInt(kFullscreenWidthKey, values.fullscreenWidth);
    settings.writeInt(kFullscreenHeightKey, values.fullscreenHeight);
    settings.writeInt(kFullscreenBitsKey, values.fullscreenBits);
    settings.writeInt(kFullscreenFreqKey, values.fullscreenFreq);
    settings.writeBool(kFitScreenInFullscreenModeKey, values.fitScreenInFullscreenMode);
    settings.writeInt(kFullscreenStretchMethodKey, values.fullscreenStretchMethod);
    settings.writeBool(kWindowResizableKey, values.windowResizable);
}

}  // namespace lumo::util
