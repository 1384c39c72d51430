/*
 * Matches style rules against components and scores them. Selector::matches checks each non-empty
 * part of one selector. StyleRule::matches tests the last selector on the component itself, then
 * steps leftward through the combinators while climbing styled parents. Specificity::of counts the
 * non-empty parts over all selectors, which StyleSheet uses to order its rules.
 */
#include "toolkit/style/StyleRule.h"

#include "toolkit/style/StyledComponent.h"

namespace lumo::zaf {

bool Selector::matches(const StyledComponent* component) const {
    if (component == nullptr) return false;
    return (typeName.empty() || typeName == component->getTypeName()) && (id.empty() || id == component->getId()) &&
           (styleClass.empty() || styleClass == component->getStyleClass());
}

bool StyleRule::matches(const StyledComponent* component) const {
    if (component == nullptr) return false;
    if (selectors.empty()) return true;
    if (!selectors.back().matches(component)) return false;
    // A chain whose counts disagree never matches, so a malformed rule is inert rather than read
    // out of range.
    if (selectors.size() != combinators.size() + 1) return false;
    const StyledComponent* current = component;
    // Runs i from the last combinator down to 0. For "A > B C", i = 1 joins B to C as a descendant
    // step, then i = 0 joins A to B as a child step.
    for (std::size_t i = combinators.size(); i-- > 0;) {
        const Selector& selector = selectors[i];
        const StyledComponent* parent = current->getStyledParent();
        if (combinators[i] == kChild) {
            if (!selector.matches(parent)) return false;
        } else if (combinators[i] == kDescendant) {
            while (parent != nullptr && !selector.matches(parent)) parent = parent->getStyledParent();
            // No ancestor up to the root fits this selector.
            if (parent == nullptr) return false;
        } else {
            // A combinator value other than the two known ones fails the match.
            return false;
        }
        current = parent;
    }
    return true;
}

Specificity Specificity::of(const StyleRule& rule) {
    Specificity s;
    for (const Selector& selector : rule.selectors) {
        // Counts are summed over the whole chain: "Button#ok .big" gives ids 1, classes 1, types
        // 1.
        s.ids += selector.id.empty() ? 0 : 1;
        s.classes += selector.styleClass.empty() ? 0 : 1;
        s.types += selector.typeName.empty() ? 0 : 1;
    }
    return s;
}

}  // namespace lumo::zaf
