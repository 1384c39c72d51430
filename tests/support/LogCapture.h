#pragma once
// Keeps the log's entries for a test to read, and keeps them off the screen:
// the message box and the standard-error outputs are lowered below every
// level the engine writes.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/Log.h"

namespace velmarin::test {

class CapturingOutput : public lumo::log::Output {
public:
    void write(std::u16string_view, std::u16string_view text) override { lines.emplace_back(text); }
    std::vector<std::u16string> lines;
};

// The output registered under name at level, on the first call for that name
// in the program; its lines are cleared on every call.
inline std::shared_ptr<CapturingOutput> captureLog(const std::u16string& name, std::int32_t level) {
    static std::vector<std::pair<std::u16string, std::shared_ptr<CapturingOutput>>> outputs;
    for (auto& [known, output] : outputs) {
        if (known == name) {
            output->lines.clear();
            return output;
        }
    }
    auto output = std::make_shared<CapturingOutput>();
    lumo::log::addOutput(name, output, level);
    lumo::log::setOutputLevel(u"MessageBox", 1);
    lumo::log::setOutputLevel(u"DebugString", 1);
    outputs.emplace_back(name, output);
    return output;
}

}  // namespace velmarin::test
