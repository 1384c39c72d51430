#pragma once
// Handlers of the array instructions: new, concatenation, resizing,
// comparison and length. An array's size is fixed by its type, so every new
// size is a new object of a new array type (not added to the type table). A
// null object counts as an empty array where the instructions allow it.

#include <cstdint>

#include "scenario/vm/ExecutionContext.h"

namespace ystvm {

// -1, 0 or 1: the first unequal pair of elements decides (integers signed,
// floats as IEEE values, an unordered pair counting as equal), else the
// shorter array is the lesser. `kind` is a primitive kind from 0 to 5; the
// element data are packed, `countA` and `countB` elements long.
std::int32_t compareArrays(std::int32_t kind, const std::uint8_t* a, std::uint32_t countA, const std::uint8_t* b,
                           std::uint32_t countB);

namespace op {

void newArray(ExecutionContext& ctx);
void concatArrays(ExecutionContext& ctx);
void resizeArray(ExecutionContext& ctx);
void compareArrays(ExecutionContext& ctx);
void arrayLength(ExecutionContext& ctx);

}  // namespace op

}  // namespace ystvm
