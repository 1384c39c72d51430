/*
 * Keeps the id, style class and type name given at construction, and exposes the parent only when
 * it is itself styled.
 */
#include "toolkit/style/StyledComponent.h"

#include <utility>

namespace lumo::zaf {

StyledComponent::StyledComponent(std::string id, std::string styleClass, std::string typeName)
    : id_(std::move(id)), styleClass_(std::move(styleClass)), typeName_(std::move(typeName)) {}

const StyledComponent* StyledComponent::getStyledParent() const {
    // dynamic_cast yields null both for a parent of another type and for no parent.
    return dynamic_cast<const StyledComponent*>(getParent());
}

}  // namespace lumo::zaf
