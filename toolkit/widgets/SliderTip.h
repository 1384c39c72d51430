#pragma once
// The value of a slider shown above its thumb while the left button is held
// on the slider: the value in decimal followed by the style's "text-suffix",
// centred on the thumb. It lives under the root of the tree so nothing
// clips it, takes no input and starts hidden.

#include <memory>
#include <string>

#include "image/ColorARGB.h"
#include "platform/core/ActionListener.h"
#include "screen/compo/RoutedMouseEventListener.h"
#include "toolkit/component/UIComponentWithBG.h"
#include "toolkit/text/TextRenderer.h"

namespace lumo::zaf {

class SliderBase;

class SliderTip : public UIComponentWithBG,
                  public imagecompo::RoutedMouseEventListener,
                  public core::ChangeListener {
public:
    static constexpr const char* kTypeName = "SliderTip";

    SliderTip(imagecompo::Component* parent, std::string id, std::string styleClass);
    ~SliderTip() override;

    // Leaves the previous slider; null attaches to none.
    void attachSlider(SliderBase* slider);
    const std::u16string& getText() const { return text_; }

    void paintSelf(screen2d::Canvas& canvas) override;
    // Draws through text renderers, shapes or state of its own that are not made
    // for several threads at once: its areas are painted on one thread.
    bool paintsInBands() const override { return false; }
    Size getPreferredSize() override;

    void previewMouseLeftButtonDown(imagecompo::RoutedMouseEventArgs& args) override;
    void previewMouseLeftButtonUp(imagecompo::RoutedMouseEventArgs& args) override;
    void mouseLeave(imagecompo::RoutedMouseEventArgs& args) override;
    void stateChanged(const core::ChangeEvent& event) override;

private:
    void updateText();
    void reposition();
    void hide();

    std::shared_ptr<TextRenderer> renderer_;
    image::ColorARGB color_ = 0xFF000000;
    std::u16string text_;
    std::u16string suffix_;
    SliderBase* slider_ = nullptr;
};

}  // namespace lumo::zaf
