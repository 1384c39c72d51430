#pragma once
// The clock of SDL's disk audio driver: the frames (16-bit stereo) it has
// written so far into its file. On a loaded machine it falls behind the wall
// clock together with the test, so a bound in frames holds where one in
// seconds would not.

#include <sys/stat.h>

#include <cstddef>
#include <cstdlib>
#include <string>

namespace velmarin::test {

inline std::size_t diskFramesWritten(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) / 4 : 0;
}

// The same for the file named by SDL_DISKAUDIOFILE.
inline std::size_t diskFramesWritten() {
    const char* path = std::getenv("SDL_DISKAUDIOFILE");
    return path ? diskFramesWritten(std::string(path)) : 0;
}

}  // namespace velmarin::test
