// The choice executor's input: the highlight under the pointer and by the
// direction keys, and taking a choice by a press or "Basic.Enter".

#include "screen/compo/InputableComponent.h"
#include "screen/compo/RoutedMouseEvent.h"
#include "textpres/choice/SelectCmdExecutor.h"
#include "textpres/textarea/TextAreaLayer.h"
#include "toolkit/keys/KeyBindings.h"

namespace tov {

namespace {

// listen and stopListening walk this same array, so every registration has a matching removal.
constexpr lumo::imagecompo::RoutedMouseList kMouseLists[] = {
    lumo::imagecompo::kMouseLeaveList,
    lumo::imagecompo::kMouseLeftButtonDownList,
    lumo::imagecompo::kMouseMoveList,
};

}  // namespace

void SelectCmdExecutor::listen() {
    if (input_) input_->addKeyListener(this);
    // Registers on the areas in choiceLayers_ at the time of the call.
    for (const auto& layer : choiceLayers_)
        for (const auto list : kMouseLists) layer->addRoutedMouseListener(list, this);
}

void SelectCmdExecutor::stopListening() {
    if (input_) input_->removeKeyListener(this);
    for (const auto& layer : choiceLayers_)
        for (const auto list : kMouseLists) layer->removeRoutedMouseListener(list, this);
}

void SelectCmdExecutor::highlight(std::int32_t i) {
    const auto valid = [this](std::int32_t index) {
        return index >= 0 && static_cast<std::size_t>(index) < choices_.size();
    };
    // The old highlight is removed and applied first, so at most one range shows as highlighted.
    if (valid(highlighted_)) {
        const Choice& old = choices_[static_cast<std::size_t>(highlighted_)];
        old.layer->removeInlineRange(old.range);
        old.layer->applyPendingChanges();
    }
    highlighted_ = i;
    // An invalid index such as -1 only clears the highlight, leaving highlighted_ at that index.
    if (!valid(i)) return;
    const Choice& choice = choices_[static_cast<std::size_t>(i)];
    // The range is highlighted only while it still belongs to this choice's area.
    if (choice.range && choice.range->layer == choice.layer.get()) {
        choice.layer->highlightInlineRange(choice.range);
        choice.layer->applyPendingChanges();
    }
}

std::int32_t SelectCmdExecutor::hitTest(const lumo::imagecompo::RoutedMouseEventArgs& args) const {
    if (state_ != kChoosing || !args.current) return -1;
    textarealayer::TextAreaLayer* area = nullptr;
    for (const auto& layer : choiceLayers_)
        if (static_cast<lumo::imagecompo::InputableComponent*>(layer.get()) == args.current) area = layer.get();
    if (!area) return -1;
    lumo::imagecompo::Point point{args.event.x, args.event.y};
    // No choice lies under a target that has gone since the action was routed.
    if (!area->convertPointFrom(args.event.source.get(), point)) return -1;
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        const Choice& choice = choices_[i];
        // Only choices in the hit area are tested, in order, and the first range containing the
        // point is returned.
        if (choice.layer.get() == area && choice.range && area->hitTestInlineRange(*choice.range, point.x, point.y))
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

void SelectCmdExecutor::mouseLeave(lumo::imagecompo::RoutedMouseEventArgs&) {
    if (state_ == kChoosing) highlight(-1);
}

void SelectCmdExecutor::mouseMove(lumo::imagecompo::RoutedMouseEventArgs& args) {
    if (state_ != kChoosing) return;
    const std::int32_t hit = hitTest(args);
    if (hit != highlighted_) highlight(hit);
    // The move is marked handled even when no choice is hit.
    args.handled = true;
}

void SelectCmdExecutor::mouseLeftButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) {
    if (state_ != kChoosing) return;
    args.handled = true;
    const std::int32_t hit = hitTest(args);
    // A press off every choice gives -1, which clears the highlight and which choose ignores.
    highlight(hit);
    choose(hit);
}

void SelectCmdExecutor::previous() {
    const auto count = static_cast<std::int32_t>(choices_.size());
    if (count == 0) return;
    // Wraps backwards. No highlight, the first choice or a stale index goes to the last choice.
    // For example, with 3 choices, 0 goes to 2 and 2 goes to 1.
    highlight(highlighted_ <= 0 || highlighted_ >= count ? count - 1 : highlighted_ - 1);
}

void SelectCmdExecutor::next() {
    const auto count = static_cast<std::int32_t>(choices_.size());
    if (count == 0) return;
    // Wraps forwards. No highlight, the last choice or a stale index goes to 0. For example, with
    // 3 choices, 1 goes to 2 and 2 goes to 0.
    highlight(highlighted_ < 0 || highlighted_ >= count - 1 ? 0 : highlighted_ + 1);
}

void SelectCmdExecutor::keyPressed(const lumo::imagecompo::KeyEvent& event) {
    if (state_ != kChoosing) return;
    // The bindings are asked for every key, so a rebinding counts at once.
    const lumo::zaf::KeyBindings& bindings = lumo::zaf::KeyBindings::getCurrent();
    if (bindings.matches(u"Basic.DirLeft", event) || bindings.matches(u"Basic.DirUp", event)) previous();
    else if (bindings.matches(u"Basic.DirRight", event) || bindings.matches(u"Basic.DirDown", event)) next();
    else if (bindings.matches(u"Basic.Enter", event)) choose(highlighted_);
}

// Returns true only while choosing, including for keys that match no binding.
bool SelectCmdExecutor::keyEvent(const lumo::imagecompo::KeyEvent&) { return state_ == kChoosing; }

}  // namespace tov
