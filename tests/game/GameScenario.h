#pragma once
// A scenario file the system object can be built over: the options that pass
// its check and game and system variables. Free of the test framework, so
// that the benchmarks build their scenarios with it too.

#include <string>
#include <utility>
#include <vector>

#include "tests/support/ScenarioBuilder.h"

namespace gametest {

using velmarin::test::OptionNode;
using velmarin::test::TypeNode;
using OptionEntries = std::vector<std::pair<std::string, OptionNode>>;

inline OptionNode registryMap(std::u16string manufacturer, std::u16string application) {
    return OptionNode::map({{"Manufacturer", OptionNode::text(std::move(manufacturer))},
                            {"Application", OptionNode::text(std::move(application))}});
}

// The options that pass the scenario check, "Registry" Maker/Game, and extra.
inline OptionEntries gameOptions(OptionEntries extra = {}) {
    extra.push_back({"CODE_CMD_SYSTEM_NAME", OptionNode::text(u"velmarin_sys")});
    extra.push_back({"CODE_CMD_COMPATIBLE_VER", OptionNode::integer(0)});
    extra.push_back({"Registry", registryMap(u"Maker", u"Game")});
    return extra;
}

// A scenario with game and system variables, so that its machine can be built.
inline velmarin::test::ScenarioBuilder scenarioBuilder() {
    velmarin::test::ScenarioBuilder builder;
    builder.codePages(932, 932, 1200)
        .types({{"i32", TypeNode::primitive(2)},
                {"Game", TypeNode::record({{"x", TypeNode::reference(0)}})},
                {"System", TypeNode::record({{"y", TypeNode::reference(0)}})}})
        .variables(1, 2)
        .code({26});
    return builder;
}

inline void writeScenario(const std::string& path, const OptionEntries& options) {
    auto builder = scenarioBuilder();
    builder.options(OptionNode::map(options));
    builder.writeTo(path);
}

}  // namespace gametest
