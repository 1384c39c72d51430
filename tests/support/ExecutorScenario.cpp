/*
 * Builds the small in-memory scenarios that executor tests run, and the ExecutorWorld that runs
 * them. The scenario helpers describe types, variables and options with ScenarioBuilder and turn
 * the result into a reader with scenarioInMemory. ExecutorWorld builds the variable manager over
 * that reader and, when strings are given, binds one string-pushing native per string. Construct
 * the world first, then call run, which makes a new decoder over the shared timer and drains it;
 * variable then reads the game variables the code has written.
 */
#include "tests/support/ExecutorScenario.h"

#include <stdexcept>

#include "scenario/file/SecOption.h"
#include "tests/support/DecoderDrain.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"

namespace velmarin::test {

std::unique_ptr<tov::SecReader> executorScenario(const std::vector<std::uint8_t>& code, std::uint32_t codePage) {
    ScenarioBuilder builder;
    // The first two pages take codePage and the third stays 1200. Type order fixes the indexes:
    // i32 is 0 and f64 is 1, so reference(0) is an int32 and reference(1) a double.
    builder.codePages(codePage, codePage, 1200)
        .types({{"i32", TypeNode::primitive(2)},
                {"f64", TypeNode::primitive(5)},
                {"Game", TypeNode::record({{"n", TypeNode::reference(0)},
                                           {"d", TypeNode::reference(1)},
                                           {"flag", TypeNode::primitive(0)},
                                           {"m", TypeNode::reference(0)}})},
                {"System", TypeNode::record({{"seen", TypeNode::reference(0)}})}})
        .variables(2, 3)
        .code(code);
    return scenarioInMemory(builder.build());
}

std::unique_ptr<tov::SecReader> executorScenario(const std::vector<std::uint8_t>& code,
                                                 const ScenarioAdditions& additions) {
    // The four fixed members come first so that kVarN to kVarM keep their indexes; the first added
    // game variable becomes member 4.
    std::vector<std::pair<std::string, TypeNode>> game = {{"n", TypeNode::reference(0)},
                                                          {"d", TypeNode::reference(1)},
                                                          {"flag", TypeNode::primitive(0)},
                                                          {"m", TypeNode::reference(0)}};
    game.insert(game.end(), additions.gameVariables.begin(), additions.gameVariables.end());
    std::vector<std::pair<std::string, TypeNode>> types = {
        {"i32", TypeNode::primitive(2)},
        {"f64", TypeNode::primitive(5)},
        {"Game", TypeNode::record(std::move(game))},
        {"System", TypeNode::record({{"seen", TypeNode::reference(0)}})}};
    types.insert(types.end(), additions.types.begin(), additions.types.end());
    std::vector<OptionNode> imports;
    // The keys keep their order in the IMPORT_FUNS tuple, so "CALL_NATIVE 3, i" reaches
    // imports[i].
    for (const std::string& key : additions.imports) imports.push_back(OptionNode::binary(key));
    std::vector<std::pair<std::string, OptionNode>> options = {{"IMPORT_FUNS", OptionNode::tuple(std::move(imports))}};
    options.insert(options.end(), additions.options.begin(), additions.options.end());
    ScenarioBuilder builder;
    // This overload always uses code page 932, whatever the code's text needs.
    builder.codePages(932, 932, 1200)
        .options(OptionNode::map(std::move(options)))
        .types(types)
        .variables(2, 3)
        .code(code);
    return scenarioInMemory(builder.build());
}

// For example, member 3 gives "REF_PRESET 0\nPUSH_I8 3\nREF_MEMBER".
std::string gameVariableRef(int member) { return "REF_PRESET 0\nPUSH_I8 " + std::to_string(member) + "\nREF_MEMBER"; }

ExecutorWorld::ExecutorWorld(const std::vector<std::uint8_t>& code, const std::vector<std::u16string>& strings)
    : ExecutorWorld(executorScenario(code), strings) {}

// reader is declared before variables, so it is already moved in when the VariableManager is built
// over *reader.
ExecutorWorld::ExecutorWorld(std::unique_ptr<tov::SecReader> scenario, const std::vector<std::u16string>& strings)
    : reader(std::move(scenario)), variables(std::make_unique<tov::VariableManager>(*reader)) {
    // With no strings, no natives are registered or bound.
    if (strings.empty()) return;
    auto imports = std::make_shared<tov::SecOptionTuple>();
    for (std::uint32_t i = 0; i < strings.size(); ++i) {
        // Native ids start at 1, and the import key is made from the same id and signature, so
        // binding pairs them. Each call pushes a fresh string made from a copy of the text.
        natives.registerFunction(i + 1, 0, 0, {}, [this, text = strings[i]](ystvm::ExecutionContext& ctx) {
            ctx.pushObject(variables->newString(text).get());
        });
        imports->elements.push_back(std::make_shared<tov::SecOptionBinary>(tov::makeNativeKey(i + 1, 0, 0, {})));
    }
    // A failed bind throws here, so a test never runs with unbound string natives.
    if (!natives.bindImportFunctions(imports)) throw std::logic_error("the string natives were not bound");
}

void ExecutorWorld::run(const std::vector<tov::CodeCmdExecutor*>& executors, int maxSlices) {
    // Each run replaces any earlier decoder. The timer is shared, so drainDecoder sees the
    // wake-ups this decoder schedules.
    decoder = std::make_unique<tov::Decoder>(variables.get(), &natives, reader.get(), timer);
    for (tov::CodeCmdExecutor* executor : executors) decoder->addExecutor(executor);
    decoder->start();
    drainDecoder(*decoder, *timer, maxSlices);
}

ystvm::RefTarget ExecutorWorld::variable(int member) const {
    // The target starts at offset 0 of the game variables object with that object's type;
    // selecting the member narrows it to that one field.
    ystvm::RefTarget target{variables->gameVariables().get(), 0, variables->gameVariables()->type().get()};
    target.selectRecordMember(static_cast<std::uint32_t>(member));
    return target;
}

}  // namespace velmarin::test
