#pragma once
// The independent tools the image file tests compare with (ImageMagick, file,
// Python with Pillow), run through the shared tool runner.

#include "tests/support/ToolRunner.h"

namespace velmarin::test {

inline constexpr const char* kImageMagickConvert = "/usr/bin/convert-im6.q16";
inline constexpr const char* kImageMagickCompare = "/usr/bin/compare-im6.q16";
inline constexpr const char* kSystemPython = "/usr/bin/python3";

}  // namespace velmarin::test
