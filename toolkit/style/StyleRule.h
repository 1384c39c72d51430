#pragma once
// One rule of the style sheet: a chain of simple selectors joined by child or
// descendant steps, and the properties it gives to the components it selects.

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/style/StyleValue.h"

namespace lumo::zaf {

class StyledComponent;

// Type name, id and style class; an empty part matches anything.
struct Selector {
    std::string typeName;
    std::string id;
    std::string styleClass;

    bool matches(const StyledComponent* component) const;
    friend bool operator==(const Selector&, const Selector&) = default;
};

struct StyleRule {
    enum Combinator : std::int32_t { kChild = 0, kDescendant = 1 };

    std::vector<Selector> selectors;  // leftmost first
    // Entry i joins selectors i and i + 1.
    std::vector<std::int32_t> combinators;
    StylePropertyMap properties;

    // Walks up from the component, committing each descendant step to the
    // nearest ancestor that fits: a later step that fails is not retried
    // farther up.
    bool matches(const StyledComponent* component) const;
};

// How much a rule's selectors say: compared by ids, then classes, then types.
struct Specificity {
    std::int32_t ids = 0;
    std::int32_t classes = 0;
    std::int32_t types = 0;

    static Specificity of(const StyleRule& rule);
    friend auto operator<=>(const Specificity&, const Specificity&) = default;
};

}  // namespace lumo::zaf
