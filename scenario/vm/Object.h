#pragma once
// A heap block of the scenario machine: a header (count, type) followed in the
// same allocation by the value's bytes, laid out by the type. Counts are plain
// integers: objects belong to the main thread.

#include <cstddef>
#include <cstdint>
#include <utility>

#include "scenario/vm/Type.h"

namespace ystvm {

class ObjectPtr;

class Object {
public:
    // Count 1, data zero-filled (zero bytes are 0, null references and empty
    // code pointers). A null type throws VMException.
    static ObjectPtr create(TypePtr type);

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const TypePtr& type() const { return type_; }
    std::uint32_t size() const { return size_; }
    std::uint8_t* data() { return reinterpret_cast<std::uint8_t*>(this) + sizeof(Object); }
    const std::uint8_t* data() const { return reinterpret_cast<const std::uint8_t*>(this) + sizeof(Object); }
    std::int32_t refCount() const { return refCount_; }

    // Manual counting for holders that keep raw pointers (stack slots, packed
    // data). Both accept null.
    static void addRef(Object* object) noexcept {
        if (object) object->refCount_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(object->refCount_) + 1u);
    }
    // Destroys the object when its count reaches 0 or below: the objects its
    // data refers to are released, then its type, then the block is freed.
    // Long chains are released iteratively, not by recursion.
    static void release(Object* object) noexcept {
        if (!object) return;
        object->refCount_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(object->refCount_) - 1u);
        if (object->refCount_ <= 0) destroy(object);
    }

private:
    Object(TypePtr type, std::uint32_t size) : type_(std::move(type)), size_(size) {}
    ~Object() = default;

    static void destroy(Object* object) noexcept;
    static void destroyNow(Object* object) noexcept;

    std::int32_t refCount_ = 1;
    TypePtr type_;
    std::uint32_t size_;
};

// Counted pointer to an object; null allowed.
class ObjectPtr {
public:
    ObjectPtr() noexcept = default;
    ObjectPtr(std::nullptr_t) noexcept {}
    // Shares the object: adds a count.
    explicit ObjectPtr(Object* object) noexcept : object_(object) { Object::addRef(object_); }
    // Takes over a count the caller already holds.
    static ObjectPtr adopt(Object* object) noexcept {
        ObjectPtr p;
        p.object_ = object;
        return p;
    }

    ObjectPtr(const ObjectPtr& other) noexcept : object_(other.object_) { Object::addRef(object_); }
    ObjectPtr(ObjectPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ObjectPtr& operator=(const ObjectPtr& other) noexcept {
        reset(other.object_);
        return *this;
    }
    ObjectPtr& operator=(ObjectPtr&& other) noexcept {
        if (this != &other) {
            Object* old = std::exchange(object_, std::exchange(other.object_, nullptr));
            Object::release(old);
        }
        return *this;
    }
    ~ObjectPtr() { Object::release(object_); }

    // The new target gains its count before the old one loses its own, so
    // assigning an object to the pointer that holds its last count is safe.
    void reset(Object* object = nullptr) noexcept {
        Object::addRef(object);
        Object* old = std::exchange(object_, object);
        Object::release(old);
    }
    // Gives the held count to the caller.
    Object* detach() noexcept { return std::exchange(object_, nullptr); }

    Object* get() const noexcept { return object_; }
    Object* operator->() const noexcept { return object_; }
    Object& operator*() const noexcept { return *object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }
    friend bool operator==(const ObjectPtr& a, const ObjectPtr& b) noexcept { return a.object_ == b.object_; }

private:
    Object* object_ = nullptr;
};

}  // namespace ystvm
