#pragma once
// The game's application: its start-up from the command line to the
// scenario's first step, the hand-over to a copy already running, and what it
// keeps and writes at the end.
//
// init runs, in this order, and stops at the first step that fails:
//    1 the message catalogue
//    2 the default scenario (string 115 beside the program)
//    3 the command line
//    4 opening and checking the scenario
//    5 the user log, then the log levels that waited for it
//    6 the single-instance lock; when another copy holds it, this copy hands
//      its requests over and ends (handedOver())
//    7 the main window
//    8 the style sheet ("-k" or the built-in one)
//    9 the system object's services, then the hand-over receiver
//   10 listening to the decoder, and starting the scenario
//   11 a resume file, when there is one (used once, then removed)
//   12 otherwise a save file named on the command line; one that cannot be
//      loaded starts the game anew
// Each step's time is logged at level 5 ("--log-level DebugString:5"); a step
// that fails logs where start-up stopped, after its own reason.
// When the scenario ends, the main window is destroyed, which ends the main
// loop; destroying the window saves its placement. The destructor writes what
// outlives the run (but no resume file after the scenario's own end). A start
// that failed writes neither; one that a termination request ended writes what
// outlives the run, as any end on such a request does, but no placement of a
// window never shown.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/shell/HandOverSender.h"
#include "platform/core/App.h"
#include "scenario/decoder/DecoderListener.h"

namespace lumo::core {
class HandOverServer;
}

namespace tov {

class AppSystem;

struct PendingLogLevel {
    std::u16string output;
    std::int32_t level;
};

class AppBase : public lumo::core::App, public DecoderListener {
public:
    explicit AppBase(const std::u16string& name);
    ~AppBase() override;

    bool init() override;
    void onMainWindowDestroyed() override;
    void onDecoderStopped(Decoder* decoder, std::int32_t reason) override;

    // The default scenario, then the program's arguments over it.
    void readStartArguments();
    // Reads the program's arguments into the fields below.
    virtual void parseCommandLine();
    // The first save file of the command line (the scenario's context-file
    // extension, compared exactly) as a full path; empty when there is none.
    virtual std::u16string findStartContextFile();
    // Hands the command line's requests to the copy that holds the lock.
    virtual HandOverOutcome sendToRunningInstance(const std::u16string& id);
    // Tries the waiting log levels again; those that now apply are dropped.
    void applyPendingLogLevels();

    // Start-up ended because another copy runs and took this one's requests.
    bool handedOver() const { return handedOver_; }
    // init went through to the end.
    bool isStarted() const { return started_; }
    // The scenario was stopped by a fault rather than ended.
    bool stoppedByFault() const { return stoppedByFault_; }

    AppSystem* getSystem() const { return system_.get(); }
    const std::u16string& getScenarioPath() const { return scenarioPath_; }
    const std::u16string& getStyleSheetPath() const { return styleSheetPath_; }
    bool isReloadRequested() const { return reload_; }
    bool isNoActivate() const { return noActivate_; }
    const std::vector<std::u16string>& getFiles() const { return files_; }
    const std::vector<PendingLogLevel>& getPendingLogLevels() const { return pendingLogLevels_; }
    const std::vector<std::u16string>& getUserCmdNames() const { return userCmdNames_; }

protected:
    // The scenario path before the command line is read; the program's
    // default scenario unless a derived class knows better.
    virtual std::u16string findDefaultScenarioPath();

private:
    class FirstStepMark;

    bool runStartUp();
    // Logs that start-up ends at step; false.
    bool stopStartUp(const char16_t* step);
    bool takeSingleInstanceLock();
    void startHandOverServer();
    void stopHandOverServer();
    void addLogLevel(std::u16string_view value);
    void markStep(const char* step);

    std::unique_ptr<AppSystem> system_;
    std::u16string scenarioPath_;
    std::u16string styleSheetPath_;
    bool reload_ = false;
    bool noActivate_ = false;
    std::vector<std::u16string> files_;
    std::vector<PendingLogLevel> pendingLogLevels_;
    std::vector<std::u16string> userCmdNames_;

    std::unique_ptr<lumo::core::HandOverServer> handOver_;
    bool handedOver_ = false;
    bool started_ = false;
    bool stoppedByFault_ = false;
    std::chrono::steady_clock::time_point stepStart_;
    std::unique_ptr<FirstStepMark> firstStepMark_;
};

}  // namespace tov
