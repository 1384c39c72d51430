#include "scenario/file/SecReaderLog.h"

#include <cstdio>

#include "platform/text/Utf8.h"

namespace tov {

// TEMPORARY: standard error until the engine log is available.
void logSecNoFullPath() {
    std::fprintf(stderr, "%s\n",
                 "Cannot get full-path name of the SEC file. An error occured in opening the SEC file.");
}

void logSecRefused(const std::u16string& path, const char* reason) {
    std::fprintf(stderr, "The scenario file %s was refused: %s\n", lumo::text::utf16ToUtf8(path).c_str(), reason);
}

}  // namespace tov
