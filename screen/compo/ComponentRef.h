#pragma once
// A counted reference to a component: holding one keeps the component alive
// through its own count, the same count its parent holds.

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

}  // namespace lumo::imagecompo
