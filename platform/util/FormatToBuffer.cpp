/*
 * Formats printf-style text into the fixed buffer, returning vsnprintf's untruncated length, or 0
 * with an empty buffer on error.
 */
#include "platform/util/FormatToBuffer.h"

#include <cstdarg>
#include <cstdio>

namespace lumo::util {

int formatToBuffer(char (&buffer)[kFormatBufferSize], const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, kFormatBufferSize, format, args);
    va_end(args);
    if (n < 0) buffer[0] = '\0';
    return n < 0 ? 0 : n;
}

}  // namespace lumo::util
