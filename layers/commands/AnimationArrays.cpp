/*
 * Reads scenario VM array objects into native containers. A target is made for the whole array;
 * each element is then reached by copying that target and selecting an index, and its value is
 * loaded as the requested primitive.
 */
#include "layers/commands/AnimationArrays.h"

#include "scenario/vm/ExecutionContext.h"

namespace tov::animationarrays {
namespace {

template <class Read>
auto elements(const ystvm::Object* array, Read read) {
    const ystvm::RefTarget whole = arrayTarget(array);
    const std::uint32_t count = ystvm::getArrayLength(whole);
    // The element type is whatever the read function returns for a target.
    std::vector<decltype(read(whole))> out;
    out.reserve(count);  // bounded by the object's own size
    for (std::uint32_t i = 0; i < count; ++i) {
        // selectArrayElement is applied to a copy, so that whole keeps pointing at the array
        // itself for the next index.
        ystvm::RefTarget element = whole;
        element.selectArrayElement(i);
        out.push_back(read(element));
    }
    return out;
}

}  // namespace

ystvm::RefTarget arrayTarget(const ystvm::Object* array) {
    if (!array) ystvm::raise(ystvm::kNullObjectReference);
    // The const_cast is needed because the target holds a mutable object pointer. Offset 0 and the
    // object's own type describe the whole array.
    return ystvm::RefTarget{const_cast<ystvm::Object*>(array), 0, array->type().get()};
}

std::vector<double> doubles(const ystvm::Object* array) {
    return elements(array, [](const ystvm::RefTarget& e) { return e.doublePtr().load(); });
}

std::vector<std::int32_t> int32s(const ystvm::Object* array) {
    return elements(array, [](const ystvm::RefTarget& e) { return e.int32Ptr().load(); });
}

std::array<double, 4> quad(const ystvm::RefTarget& array) {
    std::array<double, 4> values{};
    // This always makes four reads with no length check here; a shorter array raises from the
    // element access.
    for (std::uint32_t i = 0; i < 4; ++i) {
        ystvm::RefTarget element = array;
        element.selectArrayElement(i);
        values[i] = element.doublePtr().load();
    }
    return values;
}

std::vector<ystvm::RefTarget> subArrays(const ystvm::Object* array) {
    return elements(array, [](const ystvm::RefTarget& e) {
        ystvm::Object* sub = e.objectPtr().get();
        // A null reference becomes a default target, which callers test through its object member.
        return sub ? ystvm::RefTarget{sub, 0, sub->type().get()} : ystvm::RefTarget{};
    });
}

}  // namespace tov::animationarrays
