#pragma once
// A compiled name pattern: a regular expression in the ECMAScript syntax,
// compiled with the default flags, that must match a whole resource name
// (not only a part of it). Resource names are the scenario's narrow names,
// so patterns are written in the same bytes.
//
// The compiled form is shared between copies; an empty NameRegex matches
// nothing.
//
// The regular-expression library compiles and matches by recursion, so a
// deeply nested pattern or a very long name could exhaust the stack: patterns
// with more than kMaxGroups opening parentheses are refused, and names longer
// than kMaxNameBytes match nothing. Both lie far beyond any picture name.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tov5stage {

class NameRegex {
public:
    static constexpr std::size_t kMaxGroups = 256;
    static constexpr std::size_t kMaxNameBytes = 1024;

    NameRegex() = default;

    // Empty when the pattern is no valid regular expression or has more
    // than kMaxGroups opening parentheses.
    static std::optional<NameRegex> compile(std::string_view pattern);

    // True when the regular expression matches the whole name.
    bool matchesWhole(std::string_view name) const;

private:
    struct Compiled;
    std::shared_ptr<const Compiled> compiled_;
};

}  // namespace tov5stage
