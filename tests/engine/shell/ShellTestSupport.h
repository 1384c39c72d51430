#pragma once
// Scenarios held in memory that carry the options of the game's settings key
// and main window.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scenario/file/SecReader.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"

namespace shelltest {

using velmarin::test::OptionNode;
using OptionEntries = std::vector<std::pair<std::string, OptionNode>>;

inline std::unique_ptr<tov::SecReader> scenarioWithOptions(OptionEntries root) {
    velmarin::test::ScenarioBuilder builder;
    builder.codePages(932, 932, 1200).options(OptionNode::map(std::move(root))).code({26});
    return velmarin::test::scenarioInMemory(builder.build());
}

inline OptionNode registryMap(std::u16string manufacturer, std::u16string application, std::u16string category = {}) {
    OptionEntries entries{{"Manufacturer", OptionNode::text(std::move(manufacturer))},
                          {"Application", OptionNode::text(std::move(application))}};
    if (!category.empty()) entries.push_back({"Category", OptionNode::text(std::move(category))});
    return OptionNode::map(std::move(entries));
}

// A game "Maker"/"Game" with the given extra root options.
inline std::unique_ptr<tov::SecReader> gameScenario(OptionEntries extra = {}) {
    extra.push_back({"Registry", registryMap(u"Maker", u"Game")});
    return scenarioWithOptions(std::move(extra));
}

}  // namespace shelltest
