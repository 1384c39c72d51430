#pragma once
// A small scene for the transition tests: a root, a target component that
// paints the effector's output as the graph area does, and one child under
// the target that shows a picture, swapped between the two captures.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "image/ImageBRGB.h"
#include "layers/effect/ImageEffector.h"
#include "platform/core/GlobalTimerTaskManager.h"
#include "screen/compo/Component.h"
#include "screen/screen2d/Canvas.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TransitionPictures.h"
#include "tests/support/TreePainting.h"

namespace velmarin::test {

// Shows one picture at its origin.
class PictureComponent : public lumo::imagecompo::Component {
public:
    void paintSelf(lumo::screen2d::Canvas& canvas) override {
        if (picture) canvas.getImage()->drawImage(picture.get(), 0, 0, 0, 0, picture->getWidth(), picture->getHeight());
    }
    std::shared_ptr<lumo::image::ImageBRGB> picture;
};

// Paints the effector's output (or its paint-time picture) while it is the
// target, and records every rectangle it invalidates.
class EffectTarget : public lumo::imagecompo::Component {
public:
    void paintSelf(lumo::screen2d::Canvas& canvas) override {
        if (effector == nullptr || effector->getTarget() != this || effector->isCapturing()) return;
        if (effector->isPaintTime()) {
            effector->paintEffect(canvas);
        } else if (effector->isPrepared()) {
            const auto& out = effector->getOutputImage();
            canvas.getImage()->drawImage(out.get(), 0, 0, 0, 0, out->getWidth(), out->getHeight());
        }
    }
    void invalidateRect(const lumo::Rect& rect) override {
        rects.push_back(rect);
        Component::invalidateRect(rect);
    }
    tov::ImageEffector* effector = nullptr;
    std::vector<lumo::Rect> rects;
};

class EffectorTest : public ::testing::Test {
protected:
    void SetUp() override { timers()->resetForTesting(); }
    void TearDown() override { timers()->resetForTesting(); }

    static lumo::core::GlobalTimerTaskManager* timers() { return lumo::core::GlobalTimerTaskManager::getInstance(); }

    // A scene of width by height whose target shows before, then after.
    struct Scene {
        Scene(std::int32_t width, std::int32_t height, tov::JitterRandom& random)
            : root(new lumo::imagecompo::Component), effector(width, height, random) {
            root->setVisible(true);
            root->setBounds(lumo::Rect{0, 0, width, height});
            target = new EffectTarget;
            target->setBounds(lumo::Rect{0, 0, width, height});
            target->setVisible(true);
            target->effector = &effector;
            root->addChild(target);
            target->release();
            child = new PictureComponent;
            child->setBounds(lumo::Rect{0, 0, width, height});
            child->setVisible(true);
            child->setOpaque(true);
            target->addChild(child);
            child->release();
        }
        ~Scene() {
            effector.onComplete = nullptr;
            effector.finish();
            root->release();
        }
        // Attach, capture before, show it, prepare, change the scene, capture after.
        void freezeAndChange(const std::shared_ptr<lumo::image::ImageBRGB>& before,
                             const std::shared_ptr<lumo::image::ImageBRGB>& after) {
            child->picture = before;
            EXPECT_TRUE(effector.attachTarget(target));
            EXPECT_TRUE(effector.captureTarget(tov::ImageEffector::kBefore));
            effector.restoreBeforeImage();
            effector.prepareTarget();
            child->picture = after;
            EXPECT_TRUE(effector.captureTarget(tov::ImageEffector::kAfter));
            target->rects.clear();
        }
        // What the target shows now, painted as the screen would.
        std::shared_ptr<lumo::image::ImageBRGB> paint() const {
            std::shared_ptr<lumo::image::ImageBRGB> image =
                lumo::image::ImageBRGB::create(root->getBounds().width, root->getBounds().height, 4, false);
            lumo::screen2d::Canvas canvas(image);
            paintAreaOnTestThreads(*root, canvas);
            return image;
        }

        lumo::imagecompo::Component* root;
        EffectTarget* target;
        PictureComponent* child;
        tov::ImageEffector effector;
    };

    // Runs the timer tasks due at the effector's next due time.
    void tick(const tov::ImageEffector& effector) {
        ASSERT_TRUE(effector.isScheduled());
        clock.set(static_cast<std::uint64_t>(effector.due()));
        timers()->runDueTasks(static_cast<std::int64_t>(clock.get()));
    }
    void runTimersAt(std::uint64_t ns) {
        clock.set(ns);
        timers()->runDueTasks(static_cast<std::int64_t>(ns));
    }

    FakeClock clock;
    tov::JitterRandom random;
};

}  // namespace velmarin::test
