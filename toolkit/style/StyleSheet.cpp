/*
 * Holds the rules and answers property lookups. Rules sit in a multiset ordered by ascending
 * specificity. Walking it backwards visits the most specific rule first and, among equals, the one
 * added last first, and the first hit wins. collectMatchingRules does the matching once, and
 * findInMaps scans the collected maps in that same order.
 */
#include "toolkit/style/StyleSheet.h"

namespace lumo::zaf {
namespace {

// A function-local static gives a reference that stays valid after return, for callers that find
// nothing.
const StyleValue& emptyValue() {
    static const StyleValue empty;
    return empty;
}

}  // namespace

StyleSheet& StyleSheet::getInstance() {
    static StyleSheet sheet;
    return sheet;
}

void StyleSheet::addRule(const StyleRule& rule) { rules_.insert(Entry{rule, Specificity::of(rule)}); }

const StyleValue& StyleSheet::findProperty(const StyledComponent* component, std::string_view name) const {
    for (auto it = rules_.rbegin(); it != rules_.rend(); ++it) {
        const auto found = it->rule.properties.find(name);
        // The name is checked before the rule is matched, so the climb through parents runs only
        // for rules that give the name.
        if (found != it->rule.properties.end() && it->rule.matches(component)) return found->second;
    }
    return emptyValue();
}

StyleMapList StyleSheet::collectMatchingRules(const StyledComponent* component) const {
    StyleMapList maps;
    for (auto it = rules_.rbegin(); it != rules_.rend(); ++it)
        if (it->rule.matches(component)) maps.push_back(&it->rule.properties);
    return maps;
}

const StyleValue& StyleSheet::findInMaps(const StyleMapList& maps, std::string_view name) {
    for (const StylePropertyMap* map : maps) {
        const auto found = map->find(name);
        if (found != map->end()) return found->second;
    }
    return emptyValue();
}

}  // namespace lumo::zaf
