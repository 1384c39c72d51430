#pragma once
// The scenario arrays the animation command and natives take: key values,
// key times and groups of four control-point coordinates. Every element must
// be a primitive of the expected kind; otherwise ystvm::VMException is raised
// ("Null object reference.", "Not primitive type.", "Primitive type
// mismatch."), before anything is defined.

#include <array>
#include <cstdint>
#include <vector>

#include "scenario/vm/RefTarget.h"

namespace tov::animationarrays {

// The whole array object; a null one raises "Null object reference.".
ystvm::RefTarget arrayTarget(const ystvm::Object* array);
std::vector<double> doubles(const ystvm::Object* array);
std::vector<std::int32_t> int32s(const ystvm::Object* array);
// Elements 0 to 3 as doubles; a shorter array raises "Array index out of range.".
std::array<double, 4> quad(const ystvm::RefTarget& array);
// The arrays an array of object references points to; a null element is a
// null target.
std::vector<ystvm::RefTarget> subArrays(const ystvm::Object* array);

}  // namespace tov::animationarrays
