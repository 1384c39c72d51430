#pragma once
// Saved code positions that survive a rebuild of the scenario. A position is
// saved relative to the nearest anchor at or before it (kind 2), else
// relative to its zone together with the code bytes around it (kind 1), else
// raw (kind 0). Reading maps a kind-1 pointer onto rebuilt code by finding its
// bytes again.

#include <cstdint>

#include "platform/io/InputStream.h"
#include "platform/io/OutputStream.h"
#include "scenario/code/CodeSpace.h"

namespace tov {

class SecReader;

inline constexpr std::uint8_t kCodePointerRaw = 0;
inline constexpr std::uint8_t kCodePointerContext = 1;
inline constexpr std::uint8_t kCodePointerAnchor = 2;
inline constexpr std::uint32_t kMaxCodePointerName = 1048576;
inline constexpr std::uint32_t kMaxCodePointerContext = 65536;
inline constexpr std::uint32_t kCodePointerMinRun = 4;

// The "CodePointer" options of the scenario.
struct CodePointerOptions {
    std::int32_t contextLenBack = 256;
    std::int32_t contextLenFore = 256;
    std::int32_t completelyMatchingLenBack = 2;
    std::int32_t completelyMatchingLenFore = 4;

    static CodePointerOptions read(const SecReader& reader);
    // Read from the first reader asked about, then kept for the rest of the run.
    static const CodePointerOptions& forRun(const SecReader& reader);
};

void writeCodePointer(lumo::io::OutputStream& out, const CodeSpace& space, const CodePointerOptions& options,
                      std::int32_t position);
// A position in the space's code, or -1; throws lumo::io::IOFormatException
// when the pointer is malformed or cannot be mapped.
std::int32_t readCodePointer(lumo::io::InputStream& in, const CodeSpace& space, const CodePointerOptions& options);

// Against the reader's current code, with the scenario's options, read once
// per run.
void writeCodePointer(lumo::io::OutputStream& out, const SecReader& reader, std::int32_t position);
std::int32_t readCodePointer(lumo::io::InputStream& in, const SecReader& reader);

}  // namespace tov
