#pragma once
// The program's style sheet: rules ordered from the least to the most
// specific, equally specific ones in the order they were added. A property of
// a component comes from the most specific matching rule that gives it, and
// among equals from the one added last. Widgets read their style once, when
// they are built, so a sheet changed later reaches only widgets built later.
// Main thread only.

#include <set>
#include <string_view>

#include "toolkit/style/StyleRule.h"
#include "toolkit/style/StyleValue.h"

namespace lumo::zaf {

class StyleSheet {
public:
    // The one sheet the toolkit reads, made on first use.
    static StyleSheet& getInstance();

    StyleSheet() = default;
    StyleSheet(const StyleSheet&) = delete;
    StyleSheet& operator=(const StyleSheet&) = delete;

    void clear() { rules_.clear(); }
    // A copy of the rule goes after every rule of equal specificity.
    void addRule(const StyleRule& rule);
    std::size_t getRuleCount() const { return rules_.size(); }

    // The value, or an empty one when no matching rule gives the name.
    const StyleValue& findProperty(const StyledComponent* component, std::string_view name) const;
    // Matching once and reading many properties through findInMaps gives what
    // findProperty gives for each of them. The maps stay valid until the sheet
    // changes.
    StyleMapList collectMatchingRules(const StyledComponent* component) const;
    static const StyleValue& findInMaps(const StyleMapList& maps, std::string_view name);

private:
    struct Entry {
        StyleRule rule;
        Specificity specificity;
    };
    struct LessSpecific {
        bool operator()(const Entry& a, const Entry& b) const { return a.specificity < b.specificity; }
    };

    // A multiset places an insertion after the equal elements already present.
    std::multiset<Entry, LessSpecific> rules_;
};

}  // namespace lumo::zaf
