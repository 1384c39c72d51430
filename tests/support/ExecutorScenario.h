#pragma once
// The small scenario that executor tests step their commands through: code
// pages 932, 932 and 1200; game variables n (int32), d (double), flag (bool)
// and m (int32); one system variable, seen (int32); and the test's code.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scenario/NativeFunctionManager.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/exec/CodeCmdExecutor.h"
#include "scenario/file/SecReader.h"
#include "scenario/vars/VariableManager.h"
#include "scenario/vm/RefTarget.h"
#include "tests/support/ScenarioBuilder.h"

namespace velmarin::test {

// The members of the game variables.
enum ExecutorVariable : int { kVarN = 0, kVarD = 1, kVarFlag = 2, kVarM = 3 };

// codePage: of the options and the code's text (the strings stay 1200).
std::unique_ptr<tov::SecReader> executorScenario(const std::vector<std::uint8_t>& code, std::uint32_t codePage = 932);

// The index of the first type a test adds: i32, f64, Game and System come first.
inline constexpr std::uint32_t kFirstAddedType = 4;

// What a test adds to that scenario: game variables after the four, types
// after the four (indexes from kFirstAddedType), and the natives it imports
// ("IMPORT_FUNS", in order: "CALL_NATIVE 3, i" calls imports[i] once the
// table is bound from the option, as the game binds it).
struct ScenarioAdditions {
    std::vector<std::pair<std::string, TypeNode>> gameVariables;
    std::vector<std::pair<std::string, TypeNode>> types;
    std::vector<std::string> imports;
    // Further entries of the root option map, after "IMPORT_FUNS".
    std::vector<std::pair<std::string, OptionNode>> options;
};
std::unique_ptr<tov::SecReader> executorScenario(const std::vector<std::uint8_t>& code,
                                                 const ScenarioAdditions& additions);
// The operand expression of a reference to a member of the game variables.
std::string gameVariableRef(int member);

// The scenario with its variables, natives and decoder. With strings given,
// the scenario's import i is a native that pushes strings[i] as a new string
// (an operand "CALL_NATIVE 3, i").
class ExecutorWorld {
public:
    // Over the executor tests' scenario with this code.
    explicit ExecutorWorld(const std::vector<std::uint8_t>& code, const std::vector<std::u16string>& strings = {});
    // Over a scenario of the test's own (resources, variables and code).
    explicit ExecutorWorld(std::unique_ptr<tov::SecReader> scenario, const std::vector<std::u16string>& strings = {});

    // Adds the executors, starts the decoder and runs its slices while one
    // is pending, at most maxSlices of them.
    void run(const std::vector<tov::CodeCmdExecutor*>& executors, int maxSlices = 1000);
    ystvm::RefTarget variable(int member) const;

    std::unique_ptr<tov::SecReader> reader;
    std::unique_ptr<tov::VariableManager> variables;
    tov::NativeFunctionManager natives;
    std::shared_ptr<tov::DecoderTimer> timer = std::make_shared<tov::DecoderTimer>();
    std::unique_ptr<tov::Decoder> decoder;
};

}  // namespace velmarin::test
