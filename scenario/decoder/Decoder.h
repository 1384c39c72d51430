#pragma once
// The scenario's interpreter loop. It steps the code stream in timer runs,
// hands each numbered command to the executor registered for its code and
// each text run to the text executor, and waits in an executing state while a
// command runs, without ever blocking the main loop. In continuous mode one
// timer run keeps stepping until a command keeps running, the scenario is
// paused or ends, or the time slice is spent.
//
// Its saved record starts with its own settings, embeds the code reader's
// "CoRd" and ends with the command still running, if any, so that a waiting
// command survives saving and loading.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/i18n/MessageId.h"
#include "scenario/decoder/CodeReader.h"
#include "scenario/decoder/DecoderListener.h"
#include "scenario/decoder/DecoderTimer.h"
#include "scenario/decoder/PauseListener.h"
#include "scenario/exec/CodeCmdExecutor.h"
#include "scenario/exec/ContextHolder.h"

namespace tov {

inline constexpr const char* kStoppedByFaultFormat = "The scenario was stopped by a fault.\nBecause: %s";
inline constexpr const char* kCommandDataFailedMessage = "A command failed to read or write its data.";
inline constexpr const char* kCommandFaultFormat =
    lumo::i18n::messageId("Command 0x%02X stopped the scenario: %s");
inline constexpr const char* kCommandOutOfMemoryMessage = lumo::i18n::messageId("Not enough memory.");

class NativeFunctionManager;
class SecReader;
class VariableManager;

class Decoder : public PauseListener, public ContextHolder {
public:
    enum State : std::int32_t {
        kStopped = 0,
        kRunning = 1,
        kExecuting = 2,
        kPaused = 3,
        kExecutingPaused = 4,
    };

    static constexpr std::int32_t kNoCommand = -2;
    static constexpr std::int32_t kInitialTableSize = 1024;
    static constexpr std::int32_t kTableGrowth = 10;
    static constexpr std::int32_t kHighestCode = 65535;
    static constexpr std::int32_t kDefaultTimeSliceMs = 200;

    // The scenario reader must outlive the decoder; variables and natives may
    // be null (operands then see no variables or natives).
    Decoder(VariableManager* variables, NativeFunctionManager* natives, SecReader* reader,
            std::shared_ptr<DecoderTimer> timer);
    ~Decoder() override;
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Registers the executor for every code it names. Codes outside 1 to
    // 65,535 other than -1 can never be reached and are ignored.
    void addExecutor(CodeCmdExecutor* executor);
    CodeCmdExecutor* getExecutor(std::int32_t code) const;
    std::size_t executorTableSize() const { return executors_.size(); }

    // From the stopped state only: position 0, running, woken. False otherwise.
    bool start();
    void wake();
    void beginCommand(std::int32_t code, CodeCmdExecutor* executor, std::int32_t position);
    // Completes the running command; false stops the decoder (reason 0) as
    // a fault. Callers stop through stopOnFault, after logging why.
    void finishCommand(bool continueRunning);
    void notifyStopped(std::int32_t reason);
    // The scenario's own end: stopped, listeners told with reason 1, the
    // running command left recorded as it is (also while paused).
    void endScenario();
    // Stops the scenario because it cannot go on (a command met a fault),
    // completing the running command: listeners are told with reason 0 and
    // stoppedByFault() holds until the next start. Nothing is logged here.
    void stopOnFault();
    // The last stop was a fault: stopOnFault, an exception out of a step
    // (logged), or a command cut off by the end of the code.
    bool stoppedByFault() const { return faulted_; }

    // A fault raised out of a command's executor (a machine fault, a failed
    // stream, no memory) is logged once with the command's code and stops the
    // scenario as stopOnFault does.
    void step();
    // One timer run: a step, then more while running in continuous mode
    // within the time slice. An exception out of a step (no memory for what
    // a command builds, an executor's own fault) is logged and stops the
    // scenario as stopOnFault does.
    void runSlice();
    // The "SkipFeed" user command.
    void skipFeed();
    // Hurries the command being executed, also while paused, once: a pending
    // click or timed wait ends at once. Nothing when no command runs.
    void poll();
    bool isTextCommandRunning() const;

    void onPause(const PauseEvent& event) override;
    void onResume(const PauseEvent& event) override;

    bool reset() override;
    void save(lumo::io::OutputStream& out) override;
    bool load(lumo::io::InputStream& in) override;
    bool afterLoad() override;

    CodeReader& codeReader() { return codeReader_; }
    State state() const { return state_; }
    std::int32_t pauseCount() const { return pauseCount_; }
    std::int32_t runningCode() const { return runningCode_; }
    CodeCmdExecutor* runningExecutor() const { return runningExecutor_; }
    std::int32_t runningPosition() const { return runningPosition_; }
    std::int32_t pendingCode() const { return pendingCode_; }
    std::int32_t pendingPosition() const { return pendingPosition_; }
    const std::vector<std::uint8_t>& pendingState() const { return pendingState_; }

    bool continuous() const { return continuous_; }
    void setContinuous(bool on) { continuous_ = on; }
    std::int32_t timeSliceMs() const { return timeSliceMs_; }
    void setTimeSliceMs(std::int32_t ms) { timeSliceMs_ = ms; }

    void addListener(DecoderListener* listener) { listeners_.push_back(listener); }
    std::vector<DecoderListener*>& listeners() { return listeners_; }
    const std::shared_ptr<DecoderTimer>& timer() const { return timer_; }

private:
    void clearPending();
    void executeCommand(std::int32_t code, CodeCmdExecutor* executor);
    bool sliceLeft(std::uint32_t startMs) const;

    SecReader* reader_;
    CodeReader codeReader_;
    std::vector<DecoderListener*> listeners_;
    State state_ = kStopped;
    std::shared_ptr<DecoderTimer> timer_;
    std::vector<CodeCmdExecutor*> executors_;
    CodeCmdExecutor* textExecutor_ = nullptr;
    std::int32_t runningCode_ = kNoCommand;
    CodeCmdExecutor* runningExecutor_ = nullptr;
    std::int32_t runningPosition_ = -1;
    std::int32_t pendingCode_ = kNoCommand;
    std::int32_t pendingPosition_ = -1;
    std::vector<std::uint8_t> pendingState_;
    std::int32_t pauseCount_ = 0;
    bool continuous_ = false;
    std::int32_t timeSliceMs_ = kDefaultTimeSliceMs;
    bool faulted_ = false;
};

}  // namespace tov
