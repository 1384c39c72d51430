#pragma once
// The receiver of numbered commands of the code stream. The decoder hands
// each command to the executor registered for its code; the executor reads
// the command's operands, then completes the command at once or keeps it
// running until a click, a timer or an animation's end completes it. Every
// command is completed exactly once, on the decoder.

#include <cstdint>
#include <vector>

#include "platform/io/InputStream.h"
#include "platform/io/OutputStream.h"

namespace tov {

class CodeReader;
class Decoder;

// The code that makes an executor the receiver of text runs.
inline constexpr std::int32_t kTextRunCode = -1;

class CodeCmdExecutor {
public:
    virtual ~CodeCmdExecutor() = default;

    // The codes handled, one per index from 0, ending with 0 (so code 0 is
    // never handled); kTextRunCode for text runs.
    virtual std::int32_t code(std::int32_t index) = 0;

    // The decoder has marked the command running. For a numbered command the
    // reader stands at the operand list, for a text run at its first unit;
    // the executor reads past what belongs to the command, then completes it
    // with Decoder::finishCommand(true), keeps it running, or, when the
    // scenario cannot go on, logs why and stops it with Decoder::stopOnFault.
    virtual void execute(std::int32_t code, CodeReader* reader, Decoder* decoder) = 0;

    // Called in pairs while a command runs: stop and restart what drives it.
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Hurry the running command; completing it is the executor's own call.
    virtual void skip() = 0;
    // End the running command now and complete it as finishCommand(true).
    virtual void abort() = 0;

    // What continuing the running command after a load needs; an executor
    // that cannot continue its command throws lumo::io::IOException, which
    // fails the save.
    virtual void saveState(lumo::io::OutputStream& out) = 0;
    // Called instead of execute when a game is loaded while the command ran;
    // `in` holds what saveState wrote. With `paused` the executor waits for
    // resume before its time runs. lumo::io::IOException fails the load.
    virtual void loadState(lumo::io::InputStream& in, std::int32_t code, CodeReader* reader, Decoder* decoder,
                           bool paused) = 0;
};

// The codes an executor names, asking code(0), code(1), ... and stopping at
// the first 0, which is not included.
std::vector<std::int32_t> handledCodes(CodeCmdExecutor& executor);

}  // namespace tov
