#pragma once
// The small text that a component shows for its "tooltip-text". The tool
// tip lives at the root of its owner's tree, hidden, never focused and
// transparent to the mouse, so clicks reach what lies beneath it. It watches
// its owner's pointer: once the pointer has rested on the owner for 100 ms it
// shows 24 pixels under the pointer (above it where there is no room below),
// centred on it and kept inside its parent; leaving the owner hides it.

#include <cstdint>
#include <memory>
#include <string>

#include "image/ColorARGB.h"
#include "platform/core/TimerTask.h"
#include "screen/compo/RoutedMouseEventListener.h"
#include "toolkit/component/UIComponentWithBG.h"

namespace lumo::zaf {

class TextRenderer;

class ToolTip : public UIComponentWithBG, public imagecompo::RoutedMouseEventListener, public core::TimerTask {
public:
    static constexpr const char* kTypeName = "ToolTip";
    static constexpr std::uint32_t kDelayMs = 100;
    static constexpr std::int32_t kPointerGap = 24;

    ToolTip(imagecompo::Component* parent, std::string id, std::string styleClass);
    ~ToolTip() override;

    void setText(std::u16string text) { text_ = std::move(text); }
    const std::u16string& getText() const { return text_; }
    // The component whose pointer the tool tip watches; null detaches it.
    void setOwner(UIComponent* owner);
    UIComponent* getOwner() const { return owner_; }
    void setTextRenderer(std::shared_ptr<TextRenderer> renderer) { renderer_ = std::move(renderer); }

    void paintSelf(screen2d::Canvas& canvas) override;
    // Draws through text renderers, shapes or state of its own that are not made
    // for several threads at once: its areas are painted on one thread.
    bool paintsInBands() const override { return false; }
    Size getPreferredSize() override;

    // Shows the tool tip at the pointer.
    void run() override;
    void mouseMove(imagecompo::RoutedMouseEventArgs& args) override;
    void mouseLeave(imagecompo::RoutedMouseEventArgs& args) override;

private:
    void placeNearPointer();

    std::shared_ptr<TextRenderer> renderer_;
    image::ColorARGB color_ = 0xFF000000;
    std::u16string text_;
    UIComponent* owner_ = nullptr;
};

}  // namespace lumo::zaf
