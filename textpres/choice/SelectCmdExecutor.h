#pragma once
// The choices the player picks among, written into the text areas.
//
// 0x71 appends a choice's text to the selected text area, marks it as an
// inline range there and keeps where the scenario goes (the target) and what
// it evaluates (the action, left unevaluated until the choice is taken, then
// run in the variable frame current when the choice was added). 0x70 waits
// until the player takes one: hovering highlights, a left press on a choice
// takes it; "Basic.Dir*" keys move the highlight and "Basic.Enter" takes the
// highlighted one. Taking a choice jumps to its target (flow 0), calls it
// (flow 1: a later return comes back behind 0x70) or pushes it as a return
// position and goes on (flow 2). Starting the wait stops fast forward; skip
// does nothing (a choice cannot be skipped); pause blocks input; abort drops
// the choices and finishes the command.
//
// 0x72 and 0x73 set this executor's wait-mark frames and placement, as 0x61
// and 0x62 do for the click wait.
//
// Saved record (little-endian): i32 n, n UTF-16LE units of the last choice
// text; byte colour flag; i32 colour; a 'TWMS' settings record; i32 choice
// count, then per choice i32 layer id (kNoLayerId when the area has none),
// i32 from, i32 to, the action and (after an i64 frame id) the target as
// saved code positions. The running 0x70 saves its flow as its own record.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scenario/exec/CodeCmdExecutorImpl.h"
#include "scenario/exec/ContextHolder.h"
#include "screen/compo/KeyListener.h"
#include "screen/compo/RoutedMouseEventListener.h"
#include "textpres/waitmark/TextWaitMarkSettings.h"

namespace lumo::imagecompo {
class InputableComponent;
}

namespace tov {

class ExecSpeed;
class LayerManager;
class SecReader;
class TextAreaLayerSelector;
class TextWaitMarkManager;

namespace textarealayer {
class TextAreaLayer;
struct InlineRange;
}  // namespace textarealayer

class SelectCmdExecutor final : public CodeCmdExecutorImpl<SelectCmdExecutor>,
                                public lumo::imagecompo::RoutedMouseEventListener,
                                public lumo::imagecompo::KeyListener,
                                public ContextHolder {
public:
    static constexpr std::int32_t kWaitChoice = 0x70;
    static constexpr std::int32_t kAddChoice = 0x71;
    static constexpr std::int32_t kSetFrames = 0x72;
    static constexpr std::int32_t kSetPlacement = 0x73;
    // Longest last-choice text a record may hold, in UTF-16 units.
    static constexpr std::uint32_t kMaxTextLength = 1048576;
    // Most choices a record may hold.
    static constexpr std::int32_t kMaxRecordChoices = 107374182;
    static constexpr std::int32_t kNoLayerId = static_cast<std::int32_t>(0x80000000u);

    enum ChoiceState : std::int32_t { kIdle = 0, kChoosing = 1, kPaused = 2 };
    enum Flow : std::int32_t { kJump = 0, kCall = 1, kPushTarget = 2 };

    struct Choice {
        std::shared_ptr<textarealayer::TextAreaLayer> layer;
        std::shared_ptr<textarealayer::InlineRange> range;
        std::int32_t action = -1;  // code position of the action expression
        std::uint64_t frameId = 0;
        std::int32_t target = -1;
    };

    // input: the root component, where keys are heard (null: no keys);
    // speed null never fast forwards; marks null shows no marks. Everything
    // given must outlive the executor.
    SelectCmdExecutor(const SecReader& resources, TextAreaLayerSelector& selector, LayerManager& layers,
                      lumo::imagecompo::InputableComponent* input, ExecSpeed* speed, TextWaitMarkManager* marks);
    ~SelectCmdExecutor() override;
    SelectCmdExecutor(const SelectCmdExecutor&) = delete;
    SelectCmdExecutor& operator=(const SelectCmdExecutor&) = delete;

    // ---- The running command ----
    void pause() override;
    void resume() override;
    void skip() override {}
    void abort() override { endChoice(); }
    // Only while choosing: the flow (i32). Idle throws lumo::io::IOException.
    void saveState(lumo::io::OutputStream& out) override;
    void loadState(lumo::io::InputStream& in, std::int32_t code, CodeReader* reader, Decoder* decoder,
                   bool paused) override;

    // Starts choosing among the choices held, with the held command open.
    void beginChoice(Flow flow);
    // Stops choosing, drops the choices and finishes the held command.
    // Nothing when idle.
    void endChoice();
    // Takes choice i: its action, its flow, then endChoice. Nothing for an
    // index that is not valid.
    void choose(std::int32_t i);
    void highlight(std::int32_t i);

    ChoiceState choiceState() const { return state_; }
    Flow flow() const { return flow_; }
    std::int32_t highlighted() const { return highlighted_; }
    const std::vector<Choice>& choices() const { return choices_; }
    const std::u16string& lastText() const { return lastText_; }
    bool colourEnabled() const { return colourEnabled_; }
    std::int32_t colour() const { return colour_; }
    const TextWaitMarkSettings& waitMarkSettings() const { return waitMarkSettings_; }

    // ---- Input ----
    void mouseLeave(lumo::imagecompo::RoutedMouseEventArgs& args) override;
    void mouseMove(lumo::imagecompo::RoutedMouseEventArgs& args) override;
    void mouseLeftButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) override;
    void keyPressed(const lumo::imagecompo::KeyEvent& event) override;
    bool keyEvent(const lumo::imagecompo::KeyEvent& event) override;

    // ---- Saved state ----
    bool reset() override;
    void save(lumo::io::OutputStream& out) override;
    // A damaged record throws lumo::io::IOFormatException; a record cut off
    // in a frame id gives false. Either way nothing changes.
    bool load(lumo::io::InputStream& in) override;
    bool afterLoad() override { return true; }

private:
    bool waitChoice(CodeReader& reader, Decoder& decoder);
    bool addChoice(CodeReader& reader, Decoder& decoder);
    bool setFrames(CodeReader& reader, Decoder& decoder);
    bool setPlacement(CodeReader& reader, Decoder& decoder);
    bool completed();

    // Appends the text to the area in the choice colour, shown at once when
    // the area applies changes by itself.
    void appendChoiceText(textarealayer::TextAreaLayer& layer, const std::u16string& text);
    void addEntry(const std::shared_ptr<textarealayer::TextAreaLayer>& layer, std::uint32_t from, std::uint32_t to,
                  std::int32_t action, std::uint64_t frameId, std::int32_t target);
    // The choice under the pointer, or -1.
    std::int32_t hitTest(const lumo::imagecompo::RoutedMouseEventArgs& args) const;
    void previous();
    void next();
    void listen();
    void stopListening();

    static const Command kCommands[4];

    const SecReader& resources_;
    TextAreaLayerSelector& selector_;
    LayerManager& layers_;
    lumo::imagecompo::InputableComponent* input_;
    ExecSpeed* speed_;
    TextWaitMarkManager* marks_;
    ChoiceState state_ = kIdle;
    Flow flow_ = kJump;
    std::int32_t highlighted_ = -1;
    std::vector<Choice> choices_;
    std::vector<std::shared_ptr<textarealayer::TextAreaLayer>> choiceLayers_;
    std::u16string lastText_;
    bool colourEnabled_ = false;
    std::int32_t colour_ = 0;
    TextWaitMarkSettings waitMarkSettings_;
};

}  // namespace tov
