#pragma once
// A compiled name pattern: a regular expression in the ECMAScript syntax,
// compiled with the default flags, that must match a whole resource name
// (not only a part of it). Resource names are the scenario's narrow names,
// so patterns are written in the same bytes.
//
// The compiled form is shared between copies; an empty NameRegex matches
// nothing.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tov5stage {

class NameRegex {
public:
    NameRegex() = default;

    // Empty when the pattern is no valid regular expression.
    static std::optional<NameRegex> compile(std::string_view pattern);

    bool isEmpty() const { return !compiled_; }
    // True when the regular expression matches the whole name.
    bool matchesWhole(std::string_view name) const;

private:
    struct Compiled;
    std::shared_ptr<const Compiled> compiled_;
};

}  // namespace tov5stage
