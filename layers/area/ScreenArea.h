#pragma once
// The component that covers the whole screen under the input root. It can be
// hidden behind a solid colour, its children hidden with it, and it is the
// target of the screen fades: a cross-fade of the transition effector
// between the shown and the hidden picture.
//
// Saved record (no tag): u8 hidden, i32 fill colour 0xRRGGBB.

#include <cstdint>
#include <memory>

#include "scenario/exec/ContextHolder.h"
#include "screen/compo/InputableComponent.h"

namespace tov {

class ImageEffector;

class ScreenArea final : public lumo::imagecompo::InputableComponent, public ContextHolder {
public:
    // Opaque, focusable, visible, of the screen's size; the effector (which
    // must outlive it) is shared with the graph area. The pointer owns the
    // creator's count: the last copy takes the area out of its parent.
    static std::shared_ptr<ScreenArea> create(ImageEffector& effector, std::int32_t width, std::int32_t height);

    // Fades to the hidden state behind colour (show false) or from it to the
    // shown state (show true) over durationMs; 0 or less switches at once.
    // Nothing happens while the graph area holds the effector.
    void setHiddenWithTransition(std::int32_t color, bool show, std::int32_t durationMs);

    bool isHidden() const { return hidden_; }
    std::int32_t color() const { return color_; }
    ImageEffector& effector() const { return effector_; }
    // The effector targets this area.
    bool isEffectorTarget() const;

    // The effector's picture while it targets this area; else the colour
    // when hidden, black when shown.
    void paintSelf(lumo::screen2d::Canvas& canvas) override;

    bool reset() override;
    void save(lumo::io::OutputStream& out) override;
    // A short record throws lumo::io::IOFormatException.
    bool load(lumo::io::InputStream& in) override;

private:
    ScreenArea(ImageEffector& effector, std::int32_t width, std::int32_t height);

    ImageEffector& effector_;
    bool hidden_ = false;
    std::int32_t color_ = 0;
};

}  // namespace tov
