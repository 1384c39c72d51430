#pragma once
// A copy of the bundled sample in a folder of the test's own, as a player
// might have it: the scenario file with its picture archives and its sound
// folder beside it, one of them perhaps renamed out of the way.

#include <string>

namespace velmarin::test {

// The picture archives the sample's pictures come from, beside its scenario.
inline constexpr const char* kSamplePictureArchives[] = {"sample.iar", "buttons.iar", "title.iar"};

// Copies the sample whose scenario file is scenario into folder, which is
// made when needed; the file of that name beside the scenario, when one is
// given, is copied as "<name>.bak". The path of the copied scenario file.
std::string copySample(const std::string& scenario, const std::string& folder, const std::string& renamed = {});

}  // namespace velmarin::test
