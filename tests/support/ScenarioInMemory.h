#pragma once
// A scenario reader filled from the bytes of a whole ".sec5" file without a
// file on disk: each chunk goes through SecReader::dispatchChunk (the code
// descrambled first, as the reader does with a file), then the reader's
// listeners are told it is loaded. Malformed bytes throw lumo::io::IOException.

#include <cstdint>
#include <memory>
#include <vector>

#include "scenario/file/SecReader.h"

namespace velmarin::test {

std::unique_ptr<tov::SecReader> scenarioInMemory(const std::vector<std::uint8_t>& file);

}  // namespace velmarin::test
