#pragma once
// The movie of the movie benchmarks: 640 x 480, 30 frames a second, 10
// seconds of MPEG-1 made by ffmpeg at the first use, and running a command
// for its output.

#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace velmarin::bench {

constexpr int kMovieFrames = 300;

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

inline const std::string& benchMoviePath() {
    static const std::string path = [] {
        const std::string folder = "/tmp/velmarin-bench-movie";
        mkdir(folder.c_str(), 0700);
        const std::string file = folder + "/m.mpg";
        struct stat st {};
        if (stat(file.c_str(), &st) != 0) {
            runCommand("/usr/bin/ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "
                       "testsrc2=size=640x480:rate=30:duration=10 -c:v mpeg1video -b:v 4M -f mpeg '" +
                       file + "'");
        }
        return file;
    }();
    return path;
}

}  // namespace velmarin::bench
