#pragma once
// The scenario's string input (0x150): a text-input window opens with a
// prompt over the game, the decoder waits in its executing state, and when
// the window closes (OK, Enter or Escape alike) the text in its edit box goes
// into the scenario's string variable and the scenario goes on.
//
// Operands: key 0 the prompt (empty when absent), key 1 the string variable
// that receives the text, key 2 a number kept with a pending input (20), key
// 3 the most characters the box takes (20); other keys are evaluated and
// dropped. Without a variable the command completes at once and no window
// opens. Pausing and skipping leave an open window as it is; aborting closes
// it and stores nothing.
//
// Saved state of a pending input: the variable as VariableManager::
// writeValueRef writes it, the prompt (u32 unit count, at most 1,048,576, and
// the UTF-16 units), the number and the length limit (i32 each). Loading it
// opens the window again with an empty box; what had been typed is not kept.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/MessageListener.h"
#include "scenario/exec/CodeCmdExecutor.h"
#include "scenario/vm/ValueRef.h"

namespace lumo::imagecompo {
class Component;
}
namespace lumo::zaf {
struct FrameEvent;
}

namespace tov {

class InputStringWindowZaf;
class VariableManager;

class InputStringCmdExecutorZaf final : public CodeCmdExecutor, public lumo::core::MemFunEventListener {
public:
    static constexpr std::int32_t kInputString = 0x150;
    static constexpr std::int32_t kDefaultNumber = 20;
    static constexpr std::int32_t kDefaultMaxLength = 20;
    static constexpr std::uint32_t kMaxPromptLength = 1048576;

    // The variables and the parent must outlive the executor. The windows open
    // under the parent; without one the command completes at once.
    InputStringCmdExecutorZaf(VariableManager& variables, lumo::imagecompo::Component* parent);
    ~InputStringCmdExecutorZaf() override;
    InputStringCmdExecutorZaf(const InputStringCmdExecutorZaf&) = delete;
    InputStringCmdExecutorZaf& operator=(const InputStringCmdExecutorZaf&) = delete;

    std::int32_t code(std::int32_t index) override { return index == 0 ? kInputString : 0; }
    void execute(std::int32_t code, CodeReader* reader, Decoder* decoder) override;
    void pause() override {}
    void resume() override {}
    void skip() override {}
    void abort() override { end(); }
    // Throws lumo::io::IOException when no input is pending.
    void saveState(lumo::io::OutputStream& out) override;
    // A short record or a longer prompt throws lumo::io::IOFormatException.
    void loadState(lumo::io::InputStream& in, std::int32_t code, CodeReader* reader, Decoder* decoder,
                   bool paused) override;

    bool isActive() const { return active_; }
    // The open window, or null.
    InputStringWindowZaf* getWindow() const { return window_; }
    std::int32_t number() const { return number_; }

private:
    void open(const std::u16string& prompt, std::int32_t number, std::int32_t maxLength,
              const ystvm::ValueRef& result, Decoder* decoder);
    void onFrameEvent(const lumo::zaf::FrameEvent& event);
    // Completes the pending command and lets the window go.
    void end();
    // Closes the window when it is still open and lets it go.
    void dropWindow();

    VariableManager& variables_;
    lumo::imagecompo::Component* parent_;
    bool active_ = false;
    InputStringWindowZaf* window_ = nullptr;
    // Windows closed here whose closed events are still queued: held until
    // those arrive, so a new window can never share an address with one of them.
    std::vector<InputStringWindowZaf*> closing_;
    ystvm::ValueRef result_;
    Decoder* decoder_ = nullptr;
    std::u16string prompt_;
    std::int32_t number_ = kDefaultNumber;
    std::int32_t maxLength_ = kDefaultMaxLength;
};

}  // namespace tov
