/*
 * Runs the choice commands 0x70 to 0x73 through a table that CodeCmdExecutorImpl dispatches on.
 * 0x71 appends a choice's text to the current text area and records a Choice with its range,
 * action, frame and target, and 0x70 starts the wait. While choosing, input handlers call
 * highlight and choose, and choose applies the action and target through the held reader.
 * endChoice then removes the ranges, clears the choices, returns to kIdle and finishes the held
 * command on the decoder. The state moves from kIdle to kChoosing (or kPaused) and back.
 */
#include "textpres/choice/SelectCmdExecutor.h"

#include <algorithm>
#include <optional>

#include "engine/execspeed/ExecSpeed.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/decoder/CodeReader.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/decoder/JumpTarget.h"
#include "screen/compo/InputableComponent.h"
#include "textpres/textarea/TextAreaLayer.h"
#include "textpres/textarea/TextAreaLayerSelector.h"
#include "textpres/textarea/TextAreaShowing.h"
#include "textpres/waitmark/TextWaitMarkCommands.h"
#include "textpres/waitmark/TextWaitMarkManager.h"

namespace tov {

using textarealayer::CharAtr;
using textarealayer::InlineRange;
using textarealayer::TextAreaLayer;

// Each code is paired with its handler for CodeCmdExecutorImpl's dispatch.
const SelectCmdExecutor::Command SelectCmdExecutor::kCommands[4] = {
    {kWaitChoice, false, &SelectCmdExecutor::waitChoice},
    {kAddChoice, false, &SelectCmdExecutor::addChoice},
    {kSetFrames, false, &SelectCmdExecutor::setFrames},
    {kSetPlacement, false, &SelectCmdExecutor::setPlacement},
};

SelectCmdExecutor::SelectCmdExecutor(const SecReader& resources, TextAreaLayerSelector& selector,
                                     LayerManager& layers, lumo::imagecompo::InputableComponent* input,
                                     ExecSpeed* speed, TextWaitMarkManager* marks)
    : CodeCmdExecutorImpl(kCommands),
      resources_(resources),
      selector_(selector),
      layers_(layers),
      input_(input),
      speed_(speed),
      marks_(marks) {}

SelectCmdExecutor::~SelectCmdExecutor() {
    // Queued input messages go with the listener bases.
    stopListening();
}

// Clears the held reader and decoder and returns false; handlers return its result when their
// command ends at once.
bool SelectCmdExecutor::completed() {
    reader_ = nullptr;
    decoder_ = nullptr;
    return false;
}

bool SelectCmdExecutor::waitChoice(CodeReader& reader, Decoder&) {
    bool pushTarget = false;
    bool call = false;
    // Key 0's expression is evaluated and thrown away; an unknown key returns false to
    // readOperands.
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) reader.evaluateDiscard();
        else if (key == 1) pushTarget = reader.readBool();
        else if (key == 2) call = reader.readBool();
        else return false;
        return true;
    });
    // With no choices held, or with a choice already running, the command ends at once instead of
    // waiting.
    if (choices_.empty() || state_ != kIdle) return completed();
    // call wins over pushTarget: both true gives kCall, and neither gives kJump.
    beginChoice(call ? kCall : pushTarget ? kPushTarget : kJump);
    return true;
}

// A target is checked when it is read, taken or not: one outside the code
// would end the scenario as if it had come to its end.
bool SelectCmdExecutor::addChoice(CodeReader& reader, Decoder& decoder) {
    bool enabled = true;
    std::u16string text;
    std::optional<std::uint32_t> target;
    std::int32_t action = -1;
    bool hasTarget = false;
    bool hasAction = false;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) {
            enabled = reader.readBool();
        } else if (key == 1) {
            text = reader.readWString();
        } else if (key == 2) {
            target = reader.readPointer();
            hasTarget = true;
        } else if (key == 3) {
            // Evaluated only when the choice is taken.
            action = reader.position();
            hasAction = true;
            reader.skipExpression();
        } else if (key == 4) {
            const auto value = static_cast<std::uint32_t>(reader.readInt());
            // Only values up to 0xFFFFFF turn colouring on, and since colour_ is a member it
            // carries over to later choices. A negative int becomes a large unsigned value and
            // turns colouring off; for example, -1 becomes 0xFFFFFFFF.
            colourEnabled_ = value <= 0xFFFFFFu;
            colour_ = colourEnabled_ ? static_cast<std::int32_t>(value) : 0;
        } else {
            return false;
        }
        return true;
    });
    // A rejected target ends the command and returns true without recording the choice.
    if (hasTarget && !acceptTarget(target, reader, decoder, kAddChoice)) {
        completed();
        return true;
    }
    // An empty text reuses the previous choice's text, so a run of choices can leave it out.
    if (!text.empty()) lastText_ = text;
    else text = lastText_;
    const std::shared_ptr<TextAreaLayer> layer = selector_.currentLayer();
    // A choice is added only with a target or an action, enabled, with text and with a current
    // area; otherwise nothing is recorded.
    if ((!hasTarget && !hasAction) || !enabled || text.empty() || !layer) return completed();
    // from and to are item counts before and after the append, so the range covers just the new
    // items; for example, 12 before and 17 after gives 12 to 17.
    const std::uint32_t from = static_cast<std::uint32_t>(layer->items().size());
    appendChoiceText(*layer, text);
    const std::uint32_t to = static_cast<std::uint32_t>(layer->items().size());
    addEntry(layer, from, to, action, reader.currentFrameId(), hasTarget ? static_cast<std::int32_t>(*target) : -1);
    return completed();
}

void SelectCmdExecutor::appendChoiceText(TextAreaLayer& layer, const std::u16string& text) {
    // The attributes in force before the choice text are back after it.
    const CharAtr before = *layer.charAtr();
    if (colourEnabled_) {
        CharAtr coloured = before;
        // The high byte is forced to 0xFF; for example, colour 0x336699 becomes 0xFF336699.
        coloured.a.color = 0xFF000000u | static_cast<std::uint32_t>(colour_);
        layer.setCharAtr(coloured);
    }
    layer.appendText(text);
    if (layer.autoApply() == 1) {
        // Shown at once, without a reveal.
        commitTextArea(layer);
        showAllText(layer);
    }
    if (colourEnabled_) layer.setCharAtr(before);
}

void SelectCmdExecutor::addEntry(const std::shared_ptr<TextAreaLayer>& layer, std::uint32_t from, std::uint32_t to,
                                 std::int32_t action, std::uint64_t frameId, std::int32_t target) {
    Choice choice;
    choice.layer = layer;
    // The area creates the range; the choice keeps it so highlight and endChoice can remove it
    // later.
    choice.range = layer->addInlineRange(from, to);
    choice.action = action;
    choice.frameId = frameId;
    choice.target = target;
    choices_.push_back(std::move(choice));
    // Each area is listed once however many choices it holds, so listen registers on it once per
    // list.
    if (std::find(choiceLayers_.begin(), choiceLayers_.end(), layer) == choiceLayers_.end())
        choiceLayers_.push_back(layer);
}

bool SelectCmdExecutor::setFrames(CodeReader& reader, Decoder&) {
    readWaitMarkFrames(reader, waitMarkSettings_);
    return completed();
}

bool SelectCmdExecutor::setPlacement(CodeReader& reader, Decoder&) {
    readWaitMarkPlacement(reader, waitMarkSettings_);
    return completed();
}

void SelectCmdExecutor::pause() {
    // From kIdle, pause and resume both do nothing.
    if (state_ == kChoosing) state_ = kPaused;
}

void SelectCmdExecutor::resume() {
    if (state_ == kPaused) state_ = kChoosing;
}

void SelectCmdExecutor::saveState(lumo::io::OutputStream& out) {
    // An idle executor has no running command whose flow could be saved.
    if (state_ == kIdle) throw lumo::io::IOException();
    lumo::io::writeInt32(out, flow_);
}

void SelectCmdExecutor::loadState(lumo::io::InputStream& in, std::int32_t, CodeReader* reader, Decoder* decoder,
                                  bool paused) {
    // A wait is resumed only on an idle executor whose choices were already loaded, and only with
    // a flow from 0 to 2.
    if (state_ != kIdle || choices_.empty()) throw lumo::io::IOException();
    const std::int32_t flow = lumo::io::readInt32(in);
    if (flow < kJump || flow > kPushTarget) throw lumo::io::IOException();
    reader_ = reader;
    decoder_ = decoder;
    beginChoice(static_cast<Flow>(flow));
    // The pause comes after beginChoice, which always sets kChoosing.
    if (paused) pause();
}

void SelectCmdExecutor::beginChoice(Flow flow) {
    // A choice ends fast forward.
    if (speed_ && speed_->getMode() != ExecSpeed::kOff) speed_->stop();
    listen();
    flow_ = flow;
    highlighted_ = -1;
    state_ = kChoosing;
    // The marks use this executor's own frames and placement set by 0x72 and 0x73.
    if (marks_) marks_->showMarks(waitMarkSettings_, nullptr);
}

void SelectCmdExecutor::endChoice() {
    if (state_ == kIdle) return;
    if (marks_) marks_->hideMarks();
    stopListening();
    // The areas keep their ranges until their text is cleared, but no longer
    // show a highlight, which is committed as a highlight change is.
    for (const Choice& choice : choices_)
        if (choice.layer) choice.layer->removeInlineRange(choice.range);
    // Each listed area applies its removals once, not once per choice.
    for (const std::shared_ptr<TextAreaLayer>& layer : choiceLayers_) layer->applyPendingChanges();
    choices_.clear();
    choiceLayers_.clear();
    highlighted_ = -1;
    state_ = kIdle;
    // The decoder is taken before the members are cleared, so the executor is already idle and
    // holds no reader or decoder when finishCommand runs.
    Decoder* decoder = decoder_;
    reader_ = nullptr;
    decoder_ = nullptr;
    if (decoder) decoder->finishCommand(true);
}

void SelectCmdExecutor::choose(std::int32_t i) {
    if (i < 0 || static_cast<std::size_t>(i) >= choices_.size()) return;
    // A copy keeps the choice's fields apart from choices_, which endChoice clears.
    const Choice choice = choices_[static_cast<std::size_t>(i)];
    CodeReader* reader = reader_;
    if (reader) {
        if (choice.action >= 0)
            reader->evaluateInFrame(choice.frameId != 0 ? std::optional<std::uint64_t>(choice.frameId) : std::nullopt,
                                    choice.action);
        if (choice.target >= 0 && decoder_ &&
            !acceptTarget(static_cast<std::uint32_t>(choice.target), *reader, *decoder_, kWaitChoice)) {
            // The scenario has stopped: the choice ends without finishing the command.
            decoder_ = nullptr;
            endChoice();
            return;
        }
        if (choice.target >= 0) {
            // For example, with target 0x120, kJump moves the reader there, kCall pushes a return
            // and jumps there, and kPushTarget only pushes 0x120 as a return position and carries
            // on.
            if (flow_ == kJump) reader->setPosition(choice.target);
            else if (flow_ == kCall) reader->pushReturnAndJump(choice.target);
            else reader->pushReturn(choice.target);
        }
    }
    endChoice();
}

// Ends any running choice, which finishes its command, then also clears what endChoice keeps: the
// last text, the colour and the wait-mark settings.
bool SelectCmdExecutor::reset() {
    endChoice();
    choices_.clear();
    choiceLayers_.clear();
    lastText_.clear();
    colourEnabled_ = false;
    colour_ = 0;
    waitMarkSettings_ = TextWaitMarkSettings();
    return true;
}

}  // namespace tov
