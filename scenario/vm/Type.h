#pragma once
// Layout descriptions of the blocks of bytes that hold the scenario machine's
// values. Types are immutable once built and shared by every holder (composite
// types, objects, the type table, saved-graph readers), so they travel as
// shared pointers to const.
//
// Every layout is packed (alignment 1): members follow each other without gaps
// and values are read and written with memcpy, never through typed pointers.

#include <cstdint>
#include <memory>

namespace ystvm {

class Type;
using TypePtr = std::shared_ptr<const Type>;

enum TypeForm : std::int32_t {
    kFormPrimitive = 0,
    kFormArray = 1,
    kFormTuple = 2,
    kFormRecord = 3,
};

class Type {
public:
    Type() = default;
    Type(const Type&) = delete;
    Type& operator=(const Type&) = delete;
    virtual ~Type();

    virtual std::int32_t form() const = 0;
    virtual std::uint32_t alignment() const = 0;
    virtual std::uint32_t size() const = 0;
    // Structural equality: the same layout with the same member names. The
    // same object is always equal; a null `other` never is.
    virtual bool equals(const Type* other) const = 0;
    // Whether a value holds an object reference or a variable reference anywhere.
    virtual bool hasReferences() const = 0;
};

}  // namespace ystvm
