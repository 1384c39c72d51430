#include "scenario/decoder/Decoder.h"

#include <algorithm>
#include <exception>
#include <new>
#include <string>

#include "platform/core/Clock.h"
#include "platform/i18n/TextDomain.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "platform/io/StreamReadWrite.h"
#include "platform/log/Log.h"
#include "scenario/ScenarioLog.h"
#include "scenario/code/CodePointer.h"

namespace tov {

namespace {

// The millisecond clock the time slice is measured on; it wraps.
std::uint32_t clockMs() { return static_cast<std::uint32_t>(lumo::core::getCurrentTimeNs() / 1000000u); }

// The state bytes of a saved command arrive in pieces, so a damaged length
// cannot allocate more than the record holds.
std::vector<std::uint8_t> readBytes(lumo::io::InputStream& in, std::uint32_t length) {
    constexpr std::size_t kPiece = 64 * 1024;
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < length) {
        const std::size_t at = bytes.size();
        const std::size_t n = std::min<std::size_t>(kPiece, length - at);
        bytes.resize(at + n);
        std::size_t got = 0;
        while (got < n) {
            const std::size_t r = in.read(bytes.data() + at + got, n - got);
            if (r == 0) lumo::io::throwIOFormatException();
            got += r;
        }
    }
    return bytes;
}

}  // namespace

Decoder::Decoder(VariableManager* variables, NativeFunctionManager* natives, SecReader* reader,
                 std::shared_ptr<DecoderTimer> timer)
    : reader_(reader),
      codeReader_(variables, natives, reader),
      timer_(timer ? std::move(timer) : std::make_shared<DecoderTimer>()),
      executors_(kInitialTableSize, nullptr) {}

Decoder::~Decoder() {
    // The timer may outlive the decoder; it must not run it afterwards.
    if (timer_->pending == this) {
        timer_->pending = nullptr;
        timer_->cancel();
    }
}

void Decoder::addExecutor(CodeCmdExecutor* executor) {
    if (!executor) return;
    for (std::int32_t i = 0;; ++i) {
        const std::int32_t code = executor->code(i);
        if (code == 0) break;
        if (code == kTextRunCode) {
            textExecutor_ = executor;
            continue;
        }
        if (code < 0 || code > kHighestCode) continue;
        if (static_cast<std::size_t>(code) >= executors_.size())
            executors_.resize(static_cast<std::size_t>(code) + kTableGrowth, nullptr);
        executors_[static_cast<std::size_t>(code)] = executor;
    }
}

CodeCmdExecutor* Decoder::getExecutor(std::int32_t code) const {
    if (code == kTextRunCode) return textExecutor_;
    if (code < 0 || static_cast<std::size_t>(code) >= executors_.size()) return nullptr;
    return executors_[static_cast<std::size_t>(code)];
}

bool Decoder::start() {
    if (state_ != kStopped) return false;
    faulted_ = false;
    codeReader_.clearCutOff();
    codeReader_.setPosition(0);
    wake();
    return true;
}

void Decoder::wake() {
    state_ = kRunning;
    if (!timer_->pending) {
        timer_->pending = this;
        timer_->wake();
    }
}

void Decoder::beginCommand(std::int32_t code, CodeCmdExecutor* executor, std::int32_t position) {
    state_ = state_ == kPaused ? kExecutingPaused : kExecuting;
    runningCode_ = code;
    runningExecutor_ = executor;
    runningPosition_ = position;
}

void Decoder::finishCommand(bool continueRunning) {
    if (!continueRunning) {
        // The scenario's own end is endScenario; a command that stops it
        // otherwise has met a fault.
        faulted_ = true;
        state_ = kStopped;
        notifyStopped(kDecoderStoppedByCommand);
    }
    if (state_ == kExecutingPaused) {
        state_ = kPaused;
    } else if (state_ == kExecuting) {
        wake();
    }
    runningCode_ = kNoCommand;
    runningExecutor_ = nullptr;
    runningPosition_ = -1;
}

void Decoder::stopOnFault() {
    faulted_ = true;
    if (state_ != kStopped) finishCommand(false);
}

void Decoder::endScenario() {
    state_ = kStopped;
    notifyStopped(kDecoderStoppedAtEnd);
}

void Decoder::notifyStopped(std::int32_t reason) {
    // A listener may add listeners while it is told; those are told as well.
    for (std::size_t i = 0; i < listeners_.size(); ++i)
        if (DecoderListener* listener = listeners_[i]) listener->onDecoderStopped(this, reason);
}

void Decoder::step() {
    if (state_ != kRunning) return;
    const std::int32_t p0 = codeReader_.position();
    const std::int32_t unit = codeReader_.peekUnit();
    if (unit == kUnitFiller) {
        codeReader_.advanceUnit();
        wake();
    } else if (unit == kUnitEnd) {
        state_ = kStopped;
        // Code cut off inside a command ends here too, but as a damaged scenario.
        faulted_ = codeReader_.metCutOff();
        notifyStopped(kDecoderStoppedAtEnd);
    } else if (unit == kUnitEscape) {
        codeReader_.advanceUnit();
        std::int32_t code = 0;
        // A command cut off by the end of the code leaves the reader at the
        // end, so the next step ends the scenario.
        if (!codeReader_.readCommandCode(code)) {
            wake();
            return;
        }
        if (CodeCmdExecutor* executor = getExecutor(code)) {
            beginCommand(code, executor, p0);
            executeCommand(code, executor);
        } else {
            codeReader_.skipOperands();
            wake();
        }
    } else if (textExecutor_) {
        beginCommand(kTextRunCode, textExecutor_, p0);
        textExecutor_->execute(kTextRunCode, &codeReader_, this);
    } else {
        codeReader_.readTextRun();
        wake();
    }
    // A command cut off by the end of the code ran on what it could read. Left
    // at the end, the next step ends the scenario; taken anywhere else (a call
    // read whole before the cut-off, above all) it would meet the cut-off again
    // and again: the code is damaged, and the scenario stops here.
    if (state_ != kStopped && codeReader_.metCutOff() && codeReader_.position() < codeReader_.codeSize())
        stopOnFault();
}

void Decoder::executeCommand(std::int32_t code, CodeCmdExecutor* executor) {
    std::string fault;  // the exception is gone after its handler
    try {
        executor->execute(code, &codeReader_, this);
        return;
    } catch (const std::bad_alloc&) {
        fault = kCommandOutOfMemoryMessage;
    } catch (const std::exception& e) {
        fault = e.what();
    } catch (const lumo::io::IOException&) {
        fault = kCommandDataFailedMessage;
    }
    // The message is the machine's English sentence, keyed in the catalogue.
    lumo::log::write(lumo::log::kLevelError, lumo::i18n::translate(kCommandFaultFormat), code,
                     lumo::i18n::translate(fault.c_str()));
    stopOnFault();
}

bool Decoder::sliceLeft(std::uint32_t startMs) const {
    return static_cast<std::int32_t>(clockMs() - startMs) < timeSliceMs_;
}

void Decoder::runSlice() {
    const std::uint32_t t0 = clockMs();
    try {
        step();
        while (state_ == kRunning && continuous_ && sliceLeft(t0)) step();
    } catch (const std::exception& e) {
        logError(kStoppedByFaultFormat, lumo::i18n::translate(e.what()));
        stopOnFault();
    } catch (const lumo::io::IOException&) {
        logError(kStoppedByFaultFormat, lumo::i18n::translate(kCommandDataFailedMessage));
        stopOnFault();
    }
}

void Decoder::skipFeed() {
    if (state_ == kExecuting && runningCode_ == kTextRunCode && runningExecutor_) {
        // Bounded by the default time slice, so that a scenario looping
        // without text or waits cannot hold the main loop here.
        const std::uint32_t t0 = clockMs();
        for (;;) {
            if (isTextCommandRunning() && runningExecutor_) runningExecutor_->skip();
            if (state_ != kRunning) return;
            if (static_cast<std::int32_t>(clockMs() - t0) >= kDefaultTimeSliceMs) {
                wake();
                return;
            }
            if (timer_->pending) {
                timer_->pending = nullptr;
                timer_->cancel();
            }
            step();
        }
    }
    poll();
}

void Decoder::poll() {
    if ((state_ == kExecuting || state_ == kExecutingPaused) && runningExecutor_) runningExecutor_->skip();
}

bool Decoder::isTextCommandRunning() const {
    return (state_ == kExecuting || state_ == kExecutingPaused) && runningCode_ == kTextRunCode;
}

void Decoder::onPause(const PauseEvent&) {
    if (pauseCount_++ != 0) return;
    if (state_ == kRunning) {
        state_ = kPaused;
    } else if (state_ == kExecuting) {
        state_ = kExecutingPaused;
        if (runningExecutor_) runningExecutor_->pause();
    }
}

void Decoder::onResume(const PauseEvent&) {
    if (--pauseCount_ != 0) return;
    if (state_ == kPaused) {
        wake();
    } else if (state_ == kExecutingPaused) {
        state_ = kExecuting;
        if (runningExecutor_) runningExecutor_->resume();
    }
}

void Decoder::clearPending() {
    pendingCode_ = kNoCommand;
    pendingPosition_ = -1;
    pendingState_.clear();
}

bool Decoder::reset() {
    continuous_ = false;
    timeSliceMs_ = kDefaultTimeSliceMs;
    if ((state_ == kExecuting || state_ == kExecutingPaused) && runningExecutor_) runningExecutor_->abort();
    codeReader_.reset();
    clearPending();
    return true;
}

void Decoder::save(lumo::io::OutputStream& out) {
    out.write(continuous_ ? 1 : 0);
    lumo::io::writeInt32(out, timeSliceMs_);
    codeReader_.save(out);
    if (state_ != kExecuting && state_ != kExecutingPaused) {
        lumo::io::writeInt32(out, kNoCommand);
        return;
    }
    if (!runningExecutor_) throw lumo::io::IOException();
    lumo::io::ByteArrayOutputStream state;
    runningExecutor_->saveState(state);
    lumo::io::writeInt32(out, runningCode_);
    writeCodePointer(out, *reader_, runningPosition_);
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(state.size()));
    if (state.size()) out.write(state.data(), state.size());
}

bool Decoder::load(lumo::io::InputStream& in) {
    const int flag = in.read();
    if (flag < 0) lumo::io::throwIOFormatException();
    continuous_ = flag != 0;
    timeSliceMs_ = lumo::io::readInt32(in);
    if (!codeReader_.load(in)) return false;
    const std::int32_t code = lumo::io::readInt32(in);
    if (code < kTextRunCode || code > kHighestCode) {
        clearPending();
        return true;
    }
    pendingPosition_ = readCodePointer(in, *reader_);
    const std::uint32_t length = lumo::io::readUInt32(in);
    pendingState_ = readBytes(in, length);
    pendingCode_ = code;
    return true;
}

bool Decoder::afterLoad() {
    if (pendingCode_ == kNoCommand) return true;
    if (state_ != kRunning && state_ != kPaused) return false;
    CodeCmdExecutor* executor = getExecutor(pendingCode_);
    if (!executor) return false;
    runningPosition_ = pendingPosition_;
    runningCode_ = pendingCode_;
    runningExecutor_ = executor;
    state_ = state_ == kPaused ? kExecutingPaused : kExecuting;
    try {
        lumo::io::MemoryInputStream in(pendingState_.data(), pendingState_.data() + pendingState_.size());
        executor->loadState(in, pendingCode_, &codeReader_, this, pauseCount_ > 0);
    } catch (const lumo::io::IOException&) {
        finishCommand(true);
        return false;
    }
    clearPending();
    return true;
}

}  // namespace tov
