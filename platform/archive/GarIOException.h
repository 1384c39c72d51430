#pragma once
// The archive code's one failure. The message names what went wrong; the
// public lookup functions catch it, so no caller outside the archive code sees it.

#include <string>
#include <utility>

namespace gar {

class IOException {
public:
    explicit IOException(std::string message) : message_(std::move(message)) {}
    const std::string& message() const { return message_; }

private:
    std::string message_;
};

}  // namespace gar
