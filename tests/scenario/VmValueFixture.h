#pragma once
// A type table for programs that build and take apart values, and a stack
// description that shows what objects hold.

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "scenario/vm/ArrayType.h"
#include "scenario/vm/TypeManager.h"
#include "tests/scenario/VmRunFixture.h"
#include "tests/scenario/VmTypeFixtures.h"

namespace vmtest {

// Indexes of the types in valueTypes().
enum ValueTypeIndex : std::uint32_t {
    kInt8 = 0,
    kInt16 = 1,
    kInt32 = 2,
    kInt64 = 3,
    kFloat = 4,
    kDouble = 5,
    kObjectRef = 6,
    kValueRef = 7,
    kCode = 8,
    kMixed = 9,        // record {a: int8, b: double, c: int16}
    kPair = 10,        // tuple (int32, int16)
    kHolder = 11,      // record {flag: int8, obj: object ref, ref: variable ref, code: code}
    kTriple = 12,      // int32[3]
    kNested = 13,      // tuple (int16, record {x: int8, y: int32[2]})
    kHolderArray = 14, // record {flag: int8, obj: object ref, ref: variable ref, code: code}[2]
    kMixedCopy = 15,   // an equal record of its own
    kObjectPair = 16,  // tuple (int8, object ref)
    kEmpty = 17,       // tuple (): no bytes
};

inline std::shared_ptr<ystvm::TypeManager> valueTypes() {
    using ystvm::makeArrayType;
    auto types = std::make_shared<ystvm::TypeManager>();
    for (std::int32_t kind = 0; kind <= 8; ++kind) types->registerType(prim(kind));
    auto mixed = [] { return record({{"a", prim(0)}, {"b", prim(5)}, {"c", prim(1)}}); };
    types->registerType(mixed());
    types->registerType(tuple({prim(2), prim(1)}));
    const auto holder = record({{"flag", prim(0)}, {"obj", prim(6)}, {"ref", prim(7)}, {"code", prim(8)}});
    types->registerType(holder);
    types->registerType(makeArrayType(prim(2), 3));
    types->registerType(tuple({prim(1), record({{"x", prim(0)}, {"y", makeArrayType(prim(2), 2)}})}));
    types->registerType(makeArrayType(holder, 2));
    types->registerType(mixed());
    types->registerType(tuple({prim(0), prim(6)}));
    types->registerType(tuple({}));
    return types;
}

// Elements of a primitive array as numbers, "[1 2 3]"; anything else as its
// bytes in hex, "{01 00}".
inline std::string describeObject(const ystvm::Object* object) {
    if (!object) return "null";
    const auto* array = dynamic_cast<const ystvm::ArrayType*>(object->type().get());
    const auto* element = array ? dynamic_cast<const ystvm::PrimitiveType*>(array->elementType().get()) : nullptr;
    std::string text;
    if (element && element->kind() <= ystvm::kKindDouble) {
        const std::uint32_t size = element->size();
        for (std::uint32_t i = 0; i < array->memberCount(); ++i) {
            const std::uint8_t* at = object->data() + i * size;
            if (!text.empty()) text += ' ';
            switch (element->kind()) {
            case ystvm::kKindInt8: text += std::to_string(static_cast<std::int8_t>(*at)); break;
            case ystvm::kKindInt16: { std::int16_t v; std::memcpy(&v, at, 2); text += std::to_string(v); break; }
            case ystvm::kKindInt32: { std::int32_t v; std::memcpy(&v, at, 4); text += std::to_string(v); break; }
            case ystvm::kKindInt64: { std::int64_t v; std::memcpy(&v, at, 8); text += std::to_string(v); break; }
            case ystvm::kKindFloat: { float v; std::memcpy(&v, at, 4); text += std::to_string(v); break; }
            default: { double v; std::memcpy(&v, at, 8); text += std::to_string(v); break; }
            }
        }
        return "[" + text + "]";
    }
    for (std::uint32_t i = 0; i < object->size(); ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", object->data()[i]);
        if (!text.empty()) text += ' ';
        text += hex;
    }
    return "{" + text + "}";
}

// As describeStack, with objects shown by describeObject and references as
// "ref+<offset>".
inline std::string describeValues(const ystvm::ExecutionContext& ctx) {
    std::string text;
    for (std::uint32_t i = 0; i < ctx.count(); ++i) {
        const ystvm::Slot& slot = ctx.slotAt(i);
        if (!text.empty()) text += ' ';
        switch (slot.tag) {
        case ystvm::kTagInt32: text += std::to_string(slot.i32); break;
        case ystvm::kTagInt64: text += std::to_string(slot.i64) + "L"; break;
        case ystvm::kTagFloat: text += std::to_string(slot.f32) + "f"; break;
        case ystvm::kTagDouble: text += std::to_string(slot.f64) + "d"; break;
        case ystvm::kTagObject: text += describeObject(slot.object); break;
        case ystvm::kTagRef: text += slot.ref.object ? "ref+" + std::to_string(slot.ref.offset) : "nullref"; break;
        case ystvm::kTagCode: text += "@" + std::to_string(slot.code); break;
        default: text += "?"; break;
        }
    }
    return text;
}

// Loads and runs `source`: "error: <message>" when the run failed, else the
// values left on the stack.
inline std::string valueOutcome(VmRun& vm, std::string_view source) {
    vm.load(source);
    if (vm.run()) return describeValues(vm.context());
    const std::string prefix = "Because: ";
    const std::size_t at = vm.log().find(prefix);
    std::string reason = at == std::string::npos ? "<no log>" : vm.log().substr(at + prefix.size());
    while (!reason.empty() && reason.back() == '\n') reason.pop_back();
    if (vm.context().count() != 0) reason += " <stack not emptied>";
    return "error: " + reason;
}

}  // namespace vmtest
