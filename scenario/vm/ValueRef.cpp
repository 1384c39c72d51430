/*
 * Implements counted references that link into intrusive rings. A new target's object gains a
 * count before any old one is released, and ring links are spliced in constant time.
 */
#include "scenario/vm/ValueRef.h"

namespace ystvm {

ValueRef::ValueRef(const RefTarget& target) noexcept : target_(target) { Object::addRef(target_.object); }

ValueRef::ValueRef(const ValueRef& other) noexcept : target_(other.target_) {
    Object::addRef(target_.object);
    linkAfter(const_cast<ValueRef&>(other));
}

ValueRef& ValueRef::operator=(const ValueRef& other) noexcept {
    if (this == &other) return *this;
    unlink();
    // setTarget adds a count before releasing, so an object shared by both references is never
    // freed in between.
    setTarget(other.target_);
    linkAfter(const_cast<ValueRef&>(other));
    return *this;
}

ValueRef::~ValueRef() {
    unlink();
    Object::release(target_.object);
}

void ValueRef::setTarget(const RefTarget& target) noexcept {
    Object::addRef(target.object);
    Object* old = target_.object;
    target_ = target;
    Object::release(old);
}

void ValueRef::linkAfter(ValueRef& position) noexcept {
    if (&position == this) return;
    unlink();
    next_ = position.next_;
    prev_ = &position;
    // The old neighbour is repointed before position.next_ is overwritten.
    position.next_->prev_ = this;
    position.next_ = this;
}

void ValueRef::linkBefore(ValueRef& position) noexcept {
    if (&position == this) return;
    unlink();
    // Joining after the predecessor places this reference right before `position`.
    linkAfter(*position.prev_);
}

void ValueRef::unlink() noexcept {
    // On a self-linked reference, both writes hit itself and change nothing.
    prev_->next_ = next_;
    next_->prev_ = prev_;
    next_ = this;
    prev_ = this;
}

}  // namespace ystvm
