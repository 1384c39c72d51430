#pragma once
// The movie of the movie benchmarks: 640 x 480, 30 frames a second, 10
// seconds of MPEG-1 (or fewer where a benchmark asks for a shorter one) made
// by ffmpeg at the first use, and running a command for its output.

#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace velmarin::bench {

constexpr int kMovieSeconds = 10;
constexpr int kMovieFrames = 30 * kMovieSeconds;

// The command's standard output and error.
inline std::string runCommand(const std::string& command) {
    std::string output;
    if (std::FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// The folder of the movies, and the file of the one that lasts `seconds`.
inline std::string benchMovieFolder() { return "/tmp/velmarin-bench-movie"; }

inline std::string benchMoviePath(int seconds = kMovieSeconds) {
    const std::string folder = benchMovieFolder();
    mkdir(folder.c_str(), 0700);
    const std::string file =
        folder + (seconds == kMovieSeconds ? std::string("/m.mpg") : "/m-" + std::to_string(seconds) + "s.mpg");
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) {
        runCommand("/usr/bin/ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "
                   "testsrc2=size=640x480:rate=30:duration=" +
                   std::to_string(seconds) + " -c:v mpeg1video -b:v 4M -f mpeg '" + file + "'");
    }
    return file;
}

}  // namespace velmarin::bench
