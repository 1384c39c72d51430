#pragma once
// A counted, typed reference into an object, as command executors hold on to
// scenario variables. References link into rings so that an owner (the
// variable manager) can find every live one to save and restore it; a
// reference in no ring links to itself.

#include <cstdint>

#include "scenario/vm/RefTarget.h"

namespace ystvm {

class ValueRef {
public:
    // Null, offset 0, no type, in no ring.
    ValueRef() noexcept = default;
    // The target's object gains a count; the reference is in no ring.
    explicit ValueRef(const RefTarget& target) noexcept;
    // Takes the source's target and joins its ring right after it.
    ValueRef(const ValueRef& other) noexcept;
    // Leaves its own ring, takes the source's target and joins the source's
    // ring right after it. Assigning a reference to itself does nothing.
    ValueRef& operator=(const ValueRef& other) noexcept;
    // Leaves its ring and releases its object.
    ~ValueRef();

    const RefTarget& target() const { return target_; }
    Object* object() const { return target_.object; }
    std::uint32_t offset() const { return target_.offset; }
    const Type* type() const { return target_.type; }
    bool isNull() const { return target_.object == nullptr; }
    // Replaces the target, keeping the ring: the new object gains a count
    // before the old one loses its own.
    void setTarget(const RefTarget& target) noexcept;

    // Ring links.
    ValueRef* next() const { return next_; }
    ValueRef* prev() const { return prev_; }
    bool isLinked() const { return next_ != this; }
    void linkAfter(ValueRef& position) noexcept;
    void linkBefore(ValueRef& position) noexcept;
    // Leaves the ring (its neighbours are joined) and links to itself.
    void unlink() noexcept;

    // Typed access and narrowing of the target; see RefTarget.
    PackedPtr<std::int8_t> int8Ptr() const { return target_.int8Ptr(); }
    PackedPtr<std::int16_t> int16Ptr() const { return target_.int16Ptr(); }
    PackedPtr<std::int32_t> int32Ptr() const { return target_.int32Ptr(); }
    PackedPtr<std::int64_t> int64Ptr() const { return target_.int64Ptr(); }
    PackedPtr<float> floatPtr() const { return target_.floatPtr(); }
    PackedPtr<double> doublePtr() const { return target_.doublePtr(); }
    PackedObjectPtr objectPtr() const { return target_.objectPtr(); }
    PackedRefPtr valueRefPtr() const { return target_.valueRefPtr(); }
    PackedPtr<std::uint32_t> codePointerPtr() const { return target_.codePointerPtr(); }
    void selectArrayElement(std::uint32_t index) { target_.selectArrayElement(index); }
    void selectRecordMember(std::uint32_t index) { target_.selectRecordMember(index); }
    void selectTupleMember(std::uint32_t index) { target_.selectTupleMember(index); }

private:
    RefTarget target_{};  // object counted
    ValueRef* next_ = this;
    ValueRef* prev_ = this;
};

inline std::uint32_t getArrayLength(const ValueRef& ref) { return getArrayLength(ref.target()); }
inline std::uint32_t getRecordFieldCount(const ValueRef& ref) { return getRecordFieldCount(ref.target()); }

}  // namespace ystvm
