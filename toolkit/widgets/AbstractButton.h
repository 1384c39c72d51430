#pragma once
// What push, toggle and radio buttons share: a model of state bits, a view
// from the style giving each look its shape, caption colour and offsets, an
// icon and a caption.
//
// A click acts on the release of the left button, and only when the press
// began on the button and the pointer stayed on it; Enter acts on its
// release the same way. Losing the focus cancels a press without acting.

#include <cstdint>
#include <memory>
#include <string>

#include "image/Image.h"
#include "screen/compo/FocusListener.h"
#include "screen/compo/KeyListener.h"
#include "screen/compo/RoutedMouseEventListener.h"
#include "toolkit/component/UIComponent.h"
#include "toolkit/widgets/ButtonModel.h"
#include "toolkit/widgets/ButtonView.h"

namespace lumo::zaf {

class AbstractButton : public UIComponent,
                       public core::ChangeListener,
                       public imagecompo::RoutedMouseEventListener,
                       public imagecompo::KeyListener,
                       public imagecompo::FocusListener {
public:
    AbstractButton(imagecompo::Component* parent, std::string id, std::string styleClass, std::string typeName);
    ~AbstractButton() override;

    void paintSelf(screen2d::Canvas& canvas) override;
    // Draws through text renderers, shapes or state of its own that are not made
    // for several threads at once: its areas are painted on one thread.
    bool paintsInBands() const override { return false; }
    bool acceptsPoint(std::int32_t x, std::int32_t y) override;
    bool key(const imagecompo::KeyEvent& event) override;
    Size getPreferredSize() override;
    Insets getViewInsets() override;
    bool isEnabled() override { return model_.isEnabled(); }

    void stateChanged(const core::ChangeEvent& event) override;
    void mouseEnter(imagecompo::RoutedMouseEventArgs& args) override;
    void mouseLeave(imagecompo::RoutedMouseEventArgs& args) override;
    void mouseLeftButtonDown(imagecompo::RoutedMouseEventArgs& args) override;
    void mouseLeftButtonUp(imagecompo::RoutedMouseEventArgs& args) override;
    void keyPressed(const imagecompo::KeyEvent& event) override;
    void keyReleased(const imagecompo::KeyEvent& event) override;
    void focusGained(const imagecompo::FocusEvent& event) override;
    void focusLost(const imagecompo::FocusEvent& event) override;

    ButtonModel& getModel() { return model_; }
    void setText(std::u16string text);
    const std::u16string& getText() const { return text_; }
    void setView(std::shared_ptr<ButtonView> view);
    const std::shared_ptr<ButtonView>& getView() const { return view_; }
    void setIcon(std::shared_ptr<image::Image> icon);
    const std::shared_ptr<image::Image>& getIcon() const { return icon_; }

protected:
    static bool isEnterKey(const imagecompo::KeyEvent& event);

private:
    // The shape of the current look, or null.
    Shape* currentShape() const;

    ButtonModel model_;
    std::shared_ptr<ButtonView> view_;
    std::shared_ptr<image::Image> icon_;
    std::u16string text_;
    std::int32_t pressedKey_ = 0;
};

}  // namespace lumo::zaf
