#pragma once
// The click wait that ends a page or line of text, and the wait-mark settings
// it shows.
//
// 0x60 keeps the decoder executing until the player presses the left mouse
// button anywhere on the screen or a key bound to "Basic.Enter"; meanwhile
// the wait marks sit behind the text. The press is taken in the bubbling pass
// of the input root, so it arrives after every component under the pointer
// and not at all when one of them marked it handled (a button, say). While
// fast forward runs the wait is a timed one of the speed's click-wait length
// (none at all with a length of 0); when fast forward stops during it, it
// turns into a click wait. Pause blocks clicks and keys, not the timer of a
// timed wait. Skip and abort end the wait.
//
// 0x61 to 0x63 set the wait-mark settings: the frames, the placement and the
// text areas that get a mark.
//
// Saved state of a running 0x60: nothing; loading starts the wait again
// (timed when fast forward runs at that moment). The settings are a game
// holder of their own: one 'TWMS' record.
//
// Main thread only.

#include <cstdint>
#include <vector>

#include "engine/execspeed/ExecSpeedListener.h"
#include "platform/core/TimerTask.h"
#include "scenario/exec/CodeCmdExecutorImpl.h"
#include "scenario/exec/ContextHolder.h"
#include "screen/compo/KeyListener.h"
#include "screen/compo/RoutedMouseEventListener.h"
#include "textpres/waitmark/TextWaitMarkSettings.h"

namespace lumo::imagecompo {
class InputableComponent;
}

namespace tov {

class ClickCmdHook;
class ExecSpeed;
class SecReader;
class TextWaitMarkManager;

class ClickCmdExecutor final : public CodeCmdExecutorImpl<ClickCmdExecutor>,
                               public lumo::imagecompo::RoutedMouseEventListener,
                               public lumo::imagecompo::KeyListener,
                               public ContextHolder,
                               public ExecSpeedListener,
                               public lumo::core::TimerTask {
public:
    static constexpr std::int32_t kWaitClick = 0x60;
    static constexpr std::int32_t kSetFrames = 0x61;
    static constexpr std::int32_t kSetPlacement = 0x62;
    static constexpr std::int32_t kSetTargets = 0x63;
    // Text area ids kept by 0x63.
    static constexpr std::size_t kMaxLayerIds = 256;

    enum WaitState : std::int32_t {
        kIdle = 0,
        kClickWait = 1,
        kTimedWait = 2,
    };

    // input: the root of the component tree, where clicks and keys are heard
    // (null: only skip, abort and the hooks end a wait); speed null never
    // fast forwards; marks null shows no marks. Everything given must outlive
    // the executor.
    ClickCmdExecutor(const SecReader& resources, lumo::imagecompo::InputableComponent* input, ExecSpeed* speed,
                     TextWaitMarkManager* marks);
    ~ClickCmdExecutor() override;
    ClickCmdExecutor(const ClickCmdExecutor&) = delete;
    ClickCmdExecutor& operator=(const ClickCmdExecutor&) = delete;

    // ---- The running command ----
    void pause() override;
    void resume() override;
    void skip() override { endWait(true); }
    void abort() override { endWait(true); }
    // A waiting 0x60 has an empty record.
    void saveState(lumo::io::OutputStream& out) override;
    void loadState(lumo::io::InputStream& in, std::int32_t code, CodeReader* reader, Decoder* decoder,
                   bool paused) override;

    // Starts a wait for the held command; false when one runs already or
    // fast forward runs with a click-wait length below 1 ms.
    bool beginWait(bool paused);
    // Ends the wait; with finish the held command completes. Nothing when idle.
    void endWait(bool finish);

    // Each hook once, told in the order added; not owned.
    void addClickHook(ClickCmdHook* hook);
    void removeClickHook(ClickCmdHook* hook);

    WaitState waitState() const { return waitState_; }
    bool isPaused() const { return paused_; }
    const TextWaitMarkSettings& waitMarkSettings() const { return waitMarkSettings_; }

    // ---- Input ----
    void mouseLeftButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) override;
    void keyPressed(const lumo::imagecompo::KeyEvent& event) override;
    // Takes every key while a wait listens.
    bool keyEvent(const lumo::imagecompo::KeyEvent& event) override;

    // ---- Fast forward and the timed wait ----
    void onExecSpeedModeChanged(const ExecSpeedEvent& event) override;
    void onExecSpeedStateChanged(const ExecSpeedEvent& event) override;
    void run() override;

    // ---- Saved settings ----
    bool reset() override;
    void save(lumo::io::OutputStream& out) override;
    // A damaged record throws lumo::io::IOFormatException and keeps the
    // settings as they were.
    bool load(lumo::io::InputStream& in) override;

private:
    bool waitClick(CodeReader& reader, Decoder& decoder);
    bool setFrames(CodeReader& reader, Decoder& decoder);
    bool setPlacement(CodeReader& reader, Decoder& decoder);
    bool setTargets(CodeReader& reader, Decoder& decoder);
    // Ends a command that completes at once: the reader and decoder are
    // forgotten, so a later wait cannot complete it again.
    bool completed();

    bool listening() const { return !paused_ && waitState_ != kIdle; }
    void listen();
    void stopListening();
    // Completes the held command, if any, and forgets it.
    void finishHeldCommand();
    // Milliseconds of the timed wait, or 0 when fast forward is off.
    std::int32_t fastForwardWaitMs() const;
    void onSpeedChanged();

    static const Command kCommands[4];

    const SecReader& resources_;
    lumo::imagecompo::InputableComponent* input_;
    ExecSpeed* speed_;
    TextWaitMarkManager* marks_;
    WaitState waitState_ = kIdle;
    bool paused_ = false;
    std::vector<ClickCmdHook*> hooks_;
    TextWaitMarkSettings waitMarkSettings_;
};

}  // namespace tov
