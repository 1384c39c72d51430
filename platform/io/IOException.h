#pragma once
// The two failures every stream reports. Neither carries text or an error code:
// the code that catches one knows what it was doing and decides what to log or show.

namespace lumo::io {

// The underlying object failed: a closed stream, a failing system call, memory exhausted.
class IOException {
public:
    virtual ~IOException() = default;
};

// The data ended early or is malformed. A handler for IOException catches it too.
class IOFormatException : public IOException {};

[[noreturn]] void throwIOFormatException();

}  // namespace lumo::io
