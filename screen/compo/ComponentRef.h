#pragma once
// References to a component. A counted one keeps the component alive through
// its own count, the same count its parent holds; a weak one leaves the
// count alone and reads null once the component has been destroyed.

#include <memory>
#include <utility>

namespace lumo::imagecompo {

template <class T>
class ComponentRef {
public:
    ComponentRef() = default;
    // Takes a new reference.
    explicit ComponentRef(T* component) : component_(component) {
        if (component_) component_->addRef();
    }
    ComponentRef(const ComponentRef& other) : ComponentRef(other.component_) {}
    ComponentRef(ComponentRef&& other) noexcept : component_(std::exchange(other.component_, nullptr)) {}
    ComponentRef& operator=(ComponentRef other) noexcept {
        std::swap(component_, other.component_);
        return *this;
    }
    ~ComponentRef() {
        if (component_) component_->release();
    }

    T* get() const { return component_; }
    T* operator->() const { return component_; }
    T& operator*() const { return *component_; }
    explicit operator bool() const { return component_ != nullptr; }

private:
    T* component_ = nullptr;
};

// For what may outlive the component it names, such as a queued event.
template <class T>
class ComponentWeakRef {
public:
    ComponentWeakRef() = default;
    ComponentWeakRef(T* component)  // NOLINT: implicit on purpose, a pointer is stored as it stands
        : component_(component), token_(component ? component->lifeToken() : std::weak_ptr<const void>()) {}

    // Null once the component is destroyed.
    T* get() const { return token_.expired() ? nullptr : component_; }

private:
    T* component_ = nullptr;
    std::weak_ptr<const void> token_;
};

}  // namespace lumo::imagecompo
