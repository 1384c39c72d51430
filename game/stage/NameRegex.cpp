/*
 * Wraps a Boost.Xpressive regular expression compiled at run time and shares it between copies.
 * compile refuses oversized or invalid patterns, and matchesWhole refuses names that are too long.
 */
#include "game/stage/NameRegex.h"

#include <algorithm>

#include <boost/xpressive/xpressive_dynamic.hpp>

namespace tov5stage {

struct NameRegex::Compiled {
    boost::xpressive::cregex regex;
};

std::optional<NameRegex> NameRegex::compile(std::string_view pattern) {
    // Every '(' is counted, including escaped ones and those inside a character class, so the
    // limit errs on the side of refusing.
    if (static_cast<std::size_t>(std::count(pattern.begin(), pattern.end(), '(')) > kMaxGroups) return std::nullopt;
    auto compiled = std::make_shared<Compiled>();
    try {
        // A regex_error from a bad pattern turns into an empty result rather than an exception.
        compiled->regex = boost::xpressive::cregex::compile(pattern.data(), pattern.data() + pattern.size());
    } catch (const boost::xpressive::regex_error&) {
        return std::nullopt;
    }
    NameRegex result;
    result.compiled_ = std::move(compiled);
    return result;
}

bool NameRegex::matchesWhole(std::string_view name) const {
    if (!compiled_ || name.size() > kMaxNameBytes) return false;
    try {
        return boost::xpressive::regex_match(name.data(), name.data() + name.size(), compiled_->regex);
    } catch (const boost::xpressive::regex_error&) {
        // A pattern whose backtracking exhausts the matcher's stack matches nothing.
        return false;
    }
}

}  // namespace tov5stage
