#include "scenario/vm/instructions/ConstantReader.h"

#include <unordered_map>
#include <vector>

#include "scenario/vm/ArrayType.h"
#include "scenario/vm/CompositionType.h"
#include "scenario/vm/PrimitiveType.h"
#include "scenario/vm/VMException.h"

namespace ystvm {

namespace {

// What reading a constant of a type meets: the bytes read before the first
// fault (all of them when there is none) and that fault, if any.
struct Shape {
    std::uint64_t bytes;
    const char* fault;
};

Shape primitiveShape(const Type* type) {
    const auto* primitive = dynamic_cast<const PrimitiveType*>(type);
    if (!primitive) return {0, kUnknownType};
    const std::int32_t kind = primitive->kind();
    if (isReferenceKind(kind)) return {0, kReferenceConstant};
    if (kind < kKindInt8 || kind > kKindCodePointer) return {0, kUnknownPrimitive};
    return {primitiveKindSize(kind), nullptr};
}

// Elements of an array share one shape: the first element meets the fault of
// all of them, and an empty array reads nothing.
Shape arrayShape(std::uint32_t count, const Shape& element) {
    if (count == 0) return {0, nullptr};
    if (element.fault) return element;
    return {element.bytes * count, nullptr};
}

// Types nest as deep as the scenario makes them and share their members, so
// the walk keeps its own stack and computes each composite once.
Shape constantShape(const Type* root) {
    if (root->form() == kFormPrimitive) return primitiveShape(root);
    if (const auto* array = dynamic_cast<const ArrayType*>(root);
        array && array->elementType()->form() == kFormPrimitive) {
        return arrayShape(array->memberCount(), primitiveShape(array->elementType().get()));
    }

    struct Frame {
        const CompositionType* type;
        std::uint32_t next;
        Shape sum;
    };
    std::unordered_map<const Type*, Shape> known;
    std::vector<Frame> stack;
    Shape last{0, nullptr};

    // The shape of t now, or false after queuing it.
    auto lookup = [&](const Type* t, Shape& out) {
        if (t->form() == kFormPrimitive) {
            out = primitiveShape(t);
            return true;
        }
        if (auto it = known.find(t); it != known.end()) {
            out = it->second;
            return true;
        }
        const auto* composite = dynamic_cast<const CompositionType*>(t);
        if (!composite) {
            out = {0, kUnknownType};
            return true;
        }
        stack.push_back(Frame{composite, 0, {0, nullptr}});
        return false;
    };

    if (lookup(root, last)) return last;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const CompositionType* type = frame.type;
        const auto* array = dynamic_cast<const ArrayType*>(type);
        const std::uint32_t members = array ? (type->memberCount() ? 1u : 0u) : type->memberCount();
        bool finished = frame.sum.fault != nullptr || frame.next >= members;
        if (!finished) {
            Shape member;
            const Type* memberType = array ? array->elementType().get() : type->memberType(frame.next).get();
            if (!lookup(memberType, member)) continue;  // `frame` may dangle now
            frame.sum.bytes += member.bytes;
            frame.sum.fault = member.fault;
            ++frame.next;
            continue;
        }
        Shape result = array ? arrayShape(array->memberCount(), frame.sum) : frame.sum;
        known.emplace(type, result);
        stack.pop_back();
        last = result;
        if (!stack.empty()) {
            // The composite that queued this one takes it as its next member.
            Frame& parent = stack.back();
            parent.sum.bytes += result.bytes;
            parent.sum.fault = result.fault;
            ++parent.next;
        }
    }
    return last;
}

}  // namespace

std::uint32_t checkConstant(const InstructionReader& reader, const Type* type) {
    if (!type) raise(kUnknownType);
    const Shape shape = constantShape(type);
    // The reads before a fault run out of bytes first when there are too few.
    if (shape.bytes > reader.remaining()) raise(kInstructionOverrun);
    if (shape.fault) raise(shape.fault);
    return static_cast<std::uint32_t>(shape.bytes);
}

void readConstant(InstructionReader& reader, Object* object, std::uint32_t offset, const Type* type) {
    const std::uint32_t size = checkConstant(reader, type);
    if (!object || offset > object->size() || object->size() - offset < size)
        raise("Reference out of object range.");
    reader.readBytes(object->data() + offset, size);
}

}  // namespace ystvm
