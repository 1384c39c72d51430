#pragma once
// Keeps the log's entries for a test to read, and keeps them off the screen:
// while a capture lives, the message box and the standard-error outputs are
// lowered below every level the engine writes. When the last pointer to it
// goes, its output leaves the log and the two levels are what they were, so
// that no test leaves the log changed for the next (ProcessStateCheck.h).

#include <cstdint>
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

// The output registered under name at level for as long as the returned
// pointer or a copy of it lives; a second call for a name still registered
// returns the same output, its lines cleared. The output leaves the log
// without the log's lock: the last pointer goes once the test's threads have
// stopped logging.
std::shared_ptr<CapturingOutput> captureLog(const std::u16string& name, std::int32_t level);

}  // namespace velmarin::test
