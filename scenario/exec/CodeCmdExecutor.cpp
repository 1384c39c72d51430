/*
 * Collects an executor's codes by asking index 0, 1, 2 and so on until it answers 0.
 */
#include "scenario/exec/CodeCmdExecutor.h"

namespace tov {

std::vector<std::int32_t> handledCodes(CodeCmdExecutor& executor) {
    std::vector<std::int32_t> codes;
    for (std::int32_t index = 0;; ++index) {
        const std::int32_t code = executor.code(index);
        if (code == 0) return codes;
        codes.push_back(code);
    }
}

}  // namespace tov
