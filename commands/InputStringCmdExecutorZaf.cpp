/*
 * Runs the scenario's string input as a pending command. execute reads the operands and opens a
 * window through open, which records what the command needs and listens for the window's frame
 * events. When that window closes, onFrameEvent stores its text in the variable and end completes
 * the decoder's command. dropWindow parks windows it closes in closing_ until their own closed
 * events arrive. active_, window_, result_ and decoder_ are shared by these paths, and saveState
 * and loadState carry a pending input across a save.
 */
#include "commands/InputStringCmdExecutorZaf.h"

#include <algorithm>

#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/decoder/CodeReader.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/vars/VariableManager.h"
#include "toolkit/dialogs/InputStringWindowZaf.h"

namespace tov {

InputStringCmdExecutorZaf::InputStringCmdExecutorZaf(VariableManager& variables, lumo::imagecompo::Component* parent)
    : variables_(variables), parent_(parent) {}

InputStringCmdExecutorZaf::~InputStringCmdExecutorZaf() {
    // An open window leaves the screen with the executor; the closed events
    // still queued for this listener go with it.
    dropWindow();
    for (InputStringWindowZaf* window : closing_) window->release();
}

void InputStringCmdExecutorZaf::execute(std::int32_t code, CodeReader* reader, Decoder* decoder) {
    // Any other code skips its operands and completes, so the decoder never waits on it.
    if (code != kInputString) {
        reader->skipOperands();
        decoder->finishCommand(true);
        return;
    }
    std::u16string prompt;
    ystvm::ValueRef result;
    std::int32_t number = kDefaultNumber;
    std::int32_t maxLength = kDefaultMaxLength;
    // Unknown keys are still evaluated, so the reader stays in step with the operand list.
    for (std::uint8_t key; (key = reader->readOperandKey()) != kOperandListEnd;) {
        if (key == 0) prompt = reader->readWString();
        else if (key == 1) result = reader->readValueRef();
        else if (key == 2) number = reader->readInt();
        else if (key == 3) maxLength = reader->readInt();
        else reader->evaluateDiscard();
    }
    // Without a variable or a parent, no window opens and the command completes at once.
    if (result.isNull() || !parent_) {
        decoder->finishCommand(true);
        return;
    }
    open(prompt, number, maxLength, result, decoder);
}

void InputStringCmdExecutorZaf::open(const std::u16string& prompt, std::int32_t number, std::int32_t maxLength,
                                     const ystvm::ValueRef& result, Decoder* decoder) {
    // Any earlier window goes first, so at most one window_ and its listener are live.
    dropWindow();
    window_ = new InputStringWindowZaf(parent_, prompt, maxLength);
    window_->addFrameListener(this, &InputStringCmdExecutorZaf::onFrameEvent);
    window_->open(true);
    prompt_ = prompt;
    number_ = number;
    maxLength_ = maxLength;
    result_ = result;
    decoder_ = decoder;
    active_ = true;
}

void InputStringCmdExecutorZaf::onFrameEvent(const lumo::zaf::FrameEvent& event) {
    // An event from a parked window is the late closed event of a dropped window: it releases that
    // window and leaves the pending command alone.
    const auto stale = std::find(closing_.begin(), closing_.end(), event.source);
    if (stale != closing_.end()) {
        (*stale)->release();
        closing_.erase(stale);
        return;
    }
    if (!active_ || !window_ || event.source != window_) return;
    // Escape closes the window as OK does: the text counts either way.
    variables_.setStringValue(result_, window_->getText());
    end();
}

void InputStringCmdExecutorZaf::end() {
    // The decoder is taken before the state is cleared, so finishCommand runs at most once and
    // only after the executor is idle; an end with nothing pending finishes nothing.
    Decoder* decoder = active_ ? decoder_ : nullptr;
    active_ = false;
    decoder_ = nullptr;
    dropWindow();
    result_ = ystvm::ValueRef();
    if (decoder) decoder->finishCommand(true);
}

void InputStringCmdExecutorZaf::dropWindow() {
    if (!window_) return;
    InputStringWindowZaf* window = window_;
    window_ = nullptr;
    // A window that can still close is closed and held in closing_ until onFrameEvent sees its
    // closed event; any other window is released now.
    if (window->isClosable()) {
        window->close();
        closing_.push_back(window);
        return;
    }
    window->release();
}

void InputStringCmdExecutorZaf::saveState(lumo::io::OutputStream& out) {
    if (!active_) throw lumo::io::IOException();
    variables_.writeValueRef(out, result_);
    lumo::io::writeWString(out, prompt_);
    lumo::io::writeInt32(out, number_);
    lumo::io::writeInt32(out, maxLength_);
}

void InputStringCmdExecutorZaf::loadState(lumo::io::InputStream& in, std::int32_t, CodeReader*, Decoder* decoder,
                                          bool) {
    // All four fields are read before the parent check, so the record is consumed even when no
    // window can open.
    const ystvm::ValueRef result = variables_.readValueRef(in);
    const std::u16string prompt = lumo::io::readWString(in, kMaxPromptLength);
    const std::int32_t number = lumo::io::readInt32(in);
    const std::int32_t maxLength = lumo::io::readInt32(in);
    if (!parent_) {
        decoder->finishCommand(true);
        return;
    }
    open(prompt, number, maxLength, result, decoder);
}

}  // namespace tov
