#pragma once
// The small scenario that executor tests step their commands through: code
// pages 932, 932 and 1200; game variables n (int32), d (double), flag (bool)
// and m (int32); one system variable, seen (int32); and the test's code.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scenario/decoder/Decoder.h"
#include "scenario/file/SecReader.h"
#include "scenario/vars/VariableManager.h"
#include "scenario/vm/RefTarget.h"

namespace velmarin::test {

// The members of the game variables.
enum ExecutorVariable : int { kVarN = 0, kVarD = 1, kVarFlag = 2, kVarM = 3 };

std::unique_ptr<tov::SecReader> executorScenario(const std::vector<std::uint8_t>& code);
// The operand expression of a reference to a member of the game variables.
std::string gameVariableRef(int member);
// The member itself.
ystvm::RefTarget gameVariable(const tov::VariableManager& variables, int member);
// Runs the started decoder's slices while its timer has one pending, at most
// maxSlices of them.
void runDecoder(tov::Decoder& decoder, tov::DecoderTimer& timer, int maxSlices);

}  // namespace velmarin::test
