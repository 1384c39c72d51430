#pragma once
// The one exception class of scenario-machine faults. Its message is the
// English text that the log and the message catalogue key on, so callers pass
// the exact sentence, full stop included.

#include <exception>
#include <string>

namespace ystvm {

class VMException : public std::exception {
public:
    explicit VMException(const char* message) : message_(message ? message : "") {}
    explicit VMException(std::string message) : message_(std::move(message)) {}

    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// Out of line and cold, so that the checks in the instruction handlers stay
// small enough to inline.
[[noreturn, gnu::cold]] void raise(const char* message);

}  // namespace ystvm
