#pragma once
// The one tool tip every user-command button shares: an image shown under the
// root component, its origin at a given position, 100 ms after it is asked
// for. Asking again, or hiding, cancels a tool tip that has not appeared yet.
// Created invisible and without parent; it joins the root the first time it
// is shown and stays there. Main thread only.

#include <cstdint>
#include <memory>

#include "image/Image.h"
#include "platform/core/TimerTask.h"
#include "screen/compo/Component.h"

namespace tov {

class ToolTip final : public lumo::imagecompo::Component, public lumo::core::TimerTask {
public:
    static constexpr std::uint32_t kDelayMs = 100;

    // Held like a layer: the last copy takes it out of its parent.
    static std::shared_ptr<ToolTip> create();
    ~ToolTip() override;

    // Hides the current tool tip, then places image (null: none, it stays
    // hidden) with its origin at (x, y) of root at the depth, visible once
    // the delay has passed.
    void show(std::shared_ptr<lumo::image::Image> image, std::int32_t x, std::int32_t y, std::int32_t depth,
              lumo::imagecompo::Component* root);
    void hide();
    // Becomes visible.
    void run() override;

    const std::shared_ptr<lumo::image::Image>& image() const { return image_; }

protected:
    void paintSelf(lumo::screen2d::Canvas& canvas) override;

private:
    ToolTip();
    template <class T, class... Args>
    friend std::shared_ptr<T> createComponentLayer(Args&&... args);

    std::shared_ptr<lumo::image::Image> image_;
};

}  // namespace tov
