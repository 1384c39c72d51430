#pragma once
// The independent tools the image file tests compare with (ImageMagick, file,
// Python with Pillow), run through the shared tool runner.

#include <string>

#include "tests/support/ToolRunner.h"

namespace velmarin::test {

inline constexpr const char* kImageMagickConvert = "/usr/bin/convert-im6.q16";
inline constexpr const char* kImageMagickCompare = "/usr/bin/compare-im6.q16";
inline constexpr const char* kSystemPython = "/usr/bin/python3";

// Pillow's reading of a picture file, written to rgbFile as red, green, blue
// rows from the top.
inline ToolResult pillowToRgb(const std::string& picture, const std::string& rgbFile) {
    return runTool(std::string(kSystemPython) +
                   " -c 'import sys; from PIL import Image; "
                   "open(sys.argv[2], \"wb\").write(Image.open(sys.argv[1]).convert(\"RGB\").tobytes())' '" +
                   picture + "' '" + rgbFile + "'");
}

}  // namespace velmarin::test
