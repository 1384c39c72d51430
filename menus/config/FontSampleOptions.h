#pragma once
// The text and the pixel height of the font samples in the settings window's
// font lists, process-wide: "あアAa01" at 16 pixels unless the scenario's
// "ConfigWindow" gives "FontSampleText" (not empty) or "FontSampleHeight"
// (1 to 1023).

#include <cstdint>
#include <string>

namespace tov {

class SecReader;

struct FontSampleOptions {
    std::u16string text = u"\u3042\u30A2Aa01";
    std::int32_t height = 16;
};

const FontSampleOptions& fontSampleOptions();
void setFontSampleOptions(const FontSampleOptions& options);
// Replaces the values the scenario gives; a missing reader changes nothing.
void readFontSampleOptions(const SecReader* reader);

}  // namespace tov
