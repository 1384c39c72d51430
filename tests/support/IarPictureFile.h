#pragma once
// An archive of pictures beside a scenario: its bytes written as a file of the
// scenario's folder, and the scenario's resources that name its records in
// order.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tests/support/ScenarioBuilder.h"

namespace velmarin::test {

void writeIarFile(const std::string& folder, const std::string& fileName, const std::vector<std::uint8_t>& bytes);

// One "image" resource of kind "file-iar" a name: the record of its index in the file.
std::vector<ResourceDesc> iarPictureResources(const std::string& fileName, std::span<const char* const> names);

}  // namespace velmarin::test
