/*
 * Converts the machine's string objects to host strings. unitSize confirms that an object is an
 * array whose primitive element kind matches the code page, and yields the unit width.
 * vmStringToString then keeps the first byte of each unit, while vmStringToWString passes all the
 * bytes to the platform decoder with the code page.
 */
#include "scenario/vm/VmString.h"

#include <string_view>

#include "platform/text/TextEncoding.h"
#include "scenario/vm/ArrayType.h"
#include "scenario/vm/Object.h"
#include "scenario/vm/PrimitiveType.h"

namespace tov {

namespace {

// The unit width of a string object in the code page, or 0 when the object
// is no string of it.
std::uint32_t unitSize(const ystvm::Object* object, std::int32_t codePage) {
    // Each test guards the next dereference, so a null object or null type yields 0 rather than
    // failing.
    if (!object || !object->type() || object->type()->form() != ystvm::kFormArray) return 0;
    const auto* array = dynamic_cast<const ystvm::ArrayType*>(object->type().get());
    if (!array) return 0;
    const auto* unit = dynamic_cast<const ystvm::PrimitiveType*>(array->elementType().get());
    const std::int32_t kind = codePage == 1200 ? ystvm::kKindInt16 : codePage == 12000 ? ystvm::kKindInt32 : ystvm::kKindInt8;
    if (!unit || unit->kind() != kind) return 0;
    return ystvm::primitiveKindSize(kind);
}

}  // namespace

std::string vmStringToString(const ystvm::Object* object, std::int32_t codePage) {
    const std::uint32_t step = unitSize(object, codePage);
    if (step == 0) return {};
    std::string text;
    // With code page 1200 and 10 data bytes, step is 2, so the loop reads bytes 0, 2, 4, 6 and 8;
    // a trailing partial unit is skipped.
    text.reserve(object->size() / step);
    // Little-endian units: the low byte comes first.
    for (std::uint32_t at = 0; at + step <= object->size(); at += step)
        text.push_back(static_cast<char>(object->data()[at]));
    return text;
}

std::u16string vmStringToWString(const ystvm::Object* object, std::int32_t codePage) {
    if (unitSize(object, codePage) == 0) return {};
    const std::string_view bytes(reinterpret_cast<const char*>(object->data()), object->size());
    return lumo::text::stringToWString(bytes, static_cast<std::uint32_t>(codePage));
}

}  // namespace tov
