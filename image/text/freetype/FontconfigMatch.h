#pragma once
// Finding font files with fontconfig: the best file for a family, and the
// first file, in fontconfig's order of preference for that family, that
// holds a given character. The best file for a request is asked once and
// remembered for the life of the process.

#include <cstdint>
#include <optional>
#include <string>

namespace lumo::image {

struct FaceFile {
    std::string path;
    std::int32_t index = 0;

    friend bool operator==(const FaceFile&, const FaceFile&) = default;
};

struct FaceRequest {
    std::string family;         // UTF-8
    std::int32_t weight = 400;  // Windows weight (100..900)
    bool italic = false;
    bool fixedPitch = false;
};

// Loads fontconfig's configuration and font list, once in the process; false
// when it cannot be loaded. Every use of fontconfig goes through here first.
bool loadFontconfig();

std::optional<FaceFile> matchFaceFile(const FaceRequest& request);
std::optional<FaceFile> matchFallbackFile(const FaceRequest& request, char32_t character);

}  // namespace lumo::image
