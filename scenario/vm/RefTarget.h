#pragma once
// The target of a variable reference: object, byte offset into its data, type
// of the value there. A kind-7 value, a reference slot of the value stack and
// a ValueRef all hold these three words in this order, the object counted by
// whoever holds them; the struct itself does no counting.
//
// Typed access returns a handle to the value's bytes, not a typed pointer:
// packed data has no alignment, so values are copied in and out with memcpy.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "scenario/vm/Object.h"
#include "scenario/vm/Type.h"
#include "scenario/vm/ValueWalk.h"

namespace ystvm {

// A scalar of type T at a possibly unaligned address in packed data.
template <class T>
class PackedPtr {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    explicit PackedPtr(std::uint8_t* at) : at_(at) {}
    T load() const {
        T value;
        std::memcpy(&value, at_, sizeof value);
        return value;
    }
    void store(T value) const { std::memcpy(at_, &value, sizeof value); }
    std::uint8_t* address() const { return at_; }

private:
    std::uint8_t* at_;
};

// A kind-6 value: a counted object pointer.
class PackedObjectPtr {
public:
    explicit PackedObjectPtr(std::uint8_t* at) : at_(at) {}
    // The stored pointer, without a count.
    Object* get() const { return loadObjectPointer(at_); }
    ObjectPtr load() const { return ObjectPtr(get()); }
    // The new object gains a count before the old one loses its own.
    void store(Object* object) const {
        Object::addRef(object);
        Object* old = get();
        storeObjectPointer(at_, object);
        Object::release(old);
    }
    std::uint8_t* address() const { return at_; }

private:
    std::uint8_t* at_;
};

class PackedRefPtr;

// Trivial, so that value-stack slots can hold it in a union; `RefTarget{}` is
// the null target.
struct RefTarget {
    Object* object;
    std::uint32_t offset;
    const Type* type;

    // Address of the primitive of `kind` at the target. Throws VMException:
    // "Null object reference.", "Not primitive type.", "Primitive type mismatch.".
    std::uint8_t* primitiveAddress(std::int32_t kind) const;

    PackedPtr<std::int8_t> int8Ptr() const;
    PackedPtr<std::int16_t> int16Ptr() const;
    PackedPtr<std::int32_t> int32Ptr() const;
    PackedPtr<std::int64_t> int64Ptr() const;
    PackedPtr<float> floatPtr() const;
    PackedPtr<double> doublePtr() const;
    PackedObjectPtr objectPtr() const;
    PackedRefPtr valueRefPtr() const;
    PackedPtr<std::uint32_t> codePointerPtr() const;

    // Narrow the target in place; on failure it is left unchanged.
    void selectArrayElement(std::uint32_t index);
    void selectRecordMember(std::uint32_t index);
    void selectTupleMember(std::uint32_t index);
};

static_assert(std::is_trivial_v<RefTarget>);

// A kind-7 value: three words, the object counted.
class PackedRefPtr {
public:
    explicit PackedRefPtr(std::uint8_t* at) : at_(at) {}
    // The stored words, without a count.
    RefTarget get() const;
    // The new object gains a count before the old one loses its own.
    void store(const RefTarget& target) const;
    std::uint8_t* address() const { return at_; }

private:
    std::uint8_t* at_;
};

// Element count of an array-typed target, member count of a record-typed one;
// any other type throws "Not composition type.".
std::uint32_t getArrayLength(const RefTarget& target);
std::uint32_t getRecordFieldCount(const RefTarget& target);

}  // namespace ystvm
