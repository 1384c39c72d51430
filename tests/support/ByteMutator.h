#pragma once
// Seeded random damage for the reader tests: bit flips, random bytes,
// boundary values written over 32-bit fields, cuts and inserted bytes.

#include <cstdint>
#include <random>
#include <vector>

namespace velmarin::test {

void mutateBytes(std::vector<std::uint8_t>& bytes, std::mt19937& rng);

}  // namespace velmarin::test
