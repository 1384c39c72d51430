/*
 * Stands in for the decoder's command executor, and every call appends to log. The decoder_
 * pointer marks a running command: execute and loadState set it, and it is cleared before any
 * finishCommand call, so each command is finished at most once.
 */
#include "tests/support/MockCodeCmdExecutor.h"

#include "platform/io/IOException.h"
#include "scenario/decoder/CodeReader.h"
#include "scenario/decoder/Decoder.h"

namespace velmarin::test {

// Out-of-range indices give 0 but still count as a query.
std::int32_t MockCodeCmdExecutor::code(std::int32_t index) {
    ++codeQueries;
    return index >= 0 && static_cast<std::size_t>(index) < codes_.size() ? codes_[static_cast<std::size_t>(index)]
                                                                         : 0;
}

void MockCodeCmdExecutor::execute(std::int32_t code, tov::CodeReader* reader, tov::Decoder* decoder) {
    log.push_back("execute " + std::to_string(code));
    if (code == tov::kTextRunCode) {
        texts.push_back(reader->readTextRun());
    } else {
        reader->skipOperands();
    }
    // Set before onExecute, so a hook that calls complete finishes the command, and the Complete
    // outcome then finds nothing running.
    decoder_ = decoder;
    if (onExecute) onExecute(*reader, *decoder);
    switch (outcome) {
    case Outcome::Complete:
        complete();
        break;
    case Outcome::KeepRunning:
        break;
    case Outcome::Stop:
        decoder_ = nullptr;
        decoder->finishCommand(false);
        break;
    }
}

bool MockCodeCmdExecutor::complete() {
    // Cleared before finishCommand, so if the decoder starts the next command from inside it, the
    // pointer that execute sets is not wiped.
    tov::Decoder* decoder = decoder_;
    if (!decoder) return false;
    decoder_ = nullptr;
    decoder->finishCommand(true);
    return true;
}

void MockCodeCmdExecutor::pause() { log.push_back("pause"); }
void MockCodeCmdExecutor::resume() { log.push_back("resume"); }

void MockCodeCmdExecutor::skip() {
    log.push_back("skip");
    if (skipCompletes) complete();
}

void MockCodeCmdExecutor::abort() {
    log.push_back("abort");
    complete();
}

void MockCodeCmdExecutor::saveState(lumo::io::OutputStream& out) {
    log.push_back("save");
    if (saveThrows) throw lumo::io::IOException();
    if (!savedState.empty()) out.write(savedState.data(), savedState.size());
}

void MockCodeCmdExecutor::loadState(lumo::io::InputStream& in, std::int32_t code, tov::CodeReader*,
                                    tov::Decoder* decoder, bool paused) {
    log.push_back("load " + std::to_string(code) + (paused ? " paused" : ""));
    loadedState.clear();
    // The bytes are kept before loadThrows is checked, so tests see them even when loading throws;
    // the command counts as running again only on success.
    for (int b; (b = in.read()) >= 0;) loadedState.push_back(static_cast<std::uint8_t>(b));
    if (loadThrows) throw lumo::io::IOException();
    decoder_ = decoder;
}

}  // namespace velmarin::test
