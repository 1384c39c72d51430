#pragma once
// What a style property holds: exactly one typed value (a LayoutProperty, a
// byte string, or an object the sheet's factory built, such as a shared
// pointer to a layout or a text renderer), or nothing. Readers compare the held
// type exactly; copies share the objects behind shared pointers.

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lumo::zaf {

using StyleValue = std::any;
// A rule's properties by name, or an object's creation properties.
using StylePropertyMap = std::map<std::string, StyleValue, std::less<>>;
// The property maps of the rules that match one component, most specific first.
using StyleMapList = std::vector<const StylePropertyMap*>;

// The value when it holds exactly a T, else the fallback.
template <class T>
T styleValueOr(const StyleValue& value, T fallback) {
    if (const T* held = std::any_cast<T>(&value)) return *held;
    return fallback;
}

}  // namespace lumo::zaf
