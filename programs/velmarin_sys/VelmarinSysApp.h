#pragma once
// The game program's application: opens the scenario, builds the scenario
// machine over it, and runs the scenario's code until it ends, which destroys
// the main window and so ends the program. The program exits with 0 when the
// scenario ends or the window is closed, and with 1 when start-up fails or a
// fault stops the scenario.

#include <memory>
#include <string>

#include "commands/DecoderCmdExecutor.h"
#include "platform/core/App.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/file/SecReader.h"
#include "scenario/vars/VariableManager.h"

class VelmarinSysApp final : public lumo::core::App, public tov::DecoderListener {
public:
    VelmarinSysApp();
    ~VelmarinSysApp() override;
    bool init() override;
    void onDecoderStopped(tov::Decoder* decoder, std::int32_t reason) override;
    // Whether the scenario was stopped by a fault rather than ended.
    bool stoppedByFault() const { return stoppedByFault_; }

    static void logOutOfMemory();

private:
    // The scenario named on the command line, else the sample bundled beside the program.
    std::u16string scenarioPath() const;
    bool openScenario(const std::u16string& path);
    bool createMainWindow();

    // Declared in the order they are built; the decoder goes first.
    std::unique_ptr<tov::SecReader> scenario_;
    std::shared_ptr<tov::VariableManager> variables_;
    std::shared_ptr<tov::NativeFunctionManager> natives_;
    std::shared_ptr<tov::DecoderTimerLumoTimer> decoderTimer_;
    tov::DecoderCmdExecutor decoderCommands_;
    std::unique_ptr<tov::Decoder> decoder_;
    bool stoppedByFault_ = false;
};
