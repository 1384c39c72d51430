#pragma once
// The component under the screen area that every layer of the scene hangs
// under (layer -3), and the target of the graph commands' transitions.
//
// It is at once a component, a saved object, an animation target and a
// managed layer. Of its numbered properties only X and Y act: they are kept
// pending until update, which moves the area to their floors; other values
// are read back until then and dropped. The layer manager never saves it; it
// saves itself as the record "Grph": tag, i32 x, y, width, height, and a u8
// that is 1 while a transition is prepared but not started (the display
// frozen on its before picture).
//
// States: free (not the effector's target), frozen (target, before picture
// captured, nothing started), transitioning (the effector runs or is paused).

#include <cstdint>
#include <memory>

#include "layers/manager/LayerPropertyValues.h"
#include "layers/manager/ManagedLayer.h"
#include "scenario/exec/ContextHolder.h"
#include "screen/animation/AnimationTargetElement.h"
#include "screen/compo/InputableComponent.h"

namespace tov {

class ImageEffector;
class SecReader;

// The saved-object and managed-layer halves both have save (out): each gets
// its own final one.
class GraphAreaHolderPart : public ContextHolder {
public:
    void save(lumo::io::OutputStream& out) final { saveRecord(out); }

protected:
    virtual void saveRecord(lumo::io::OutputStream& out) = 0;
};

class GraphAreaLayerPart : public ManagedLayer {
public:
    // The area is saved as a holder, never in the layer set.
    void save(lumo::io::OutputStream&) final {}
};

class GraphArea final : public lumo::imagecompo::InputableComponent,
                        public GraphAreaHolderPart,
                        public lumo::animation::AnimationTargetElement,
                        public GraphAreaLayerPart {
public:
    static constexpr std::int32_t kDepth = 1000;
    static constexpr int kPropertyCount = 24;

    // Visible, at depth 1000, 0 x 0 until the scenario or a load sizes it.
    // Both arguments must outlive the area. The pointer owns the creator's
    // count: the last copy takes the area out of its parent.
    static std::shared_ptr<GraphArea> create(const SecReader& reader, ImageEffector& effector);

    // ---- Transitions ----
    // Makes the area the effector's target with a black before picture
    // (after loading a frozen record); nothing when it is the target already
    // or another component is.
    void beginFrozenTransition();
    // Restores the area and releases the effector without running anything.
    void endTransition();
    // The rule image of the rule dissolve from a resource index (-1: none).
    void setTransitionRuleImage(std::int32_t resourceIndex, std::int32_t softness);
    bool isEffectorTarget() const;
    // The area is the target and the effector runs or is paused.
    bool isTransitionRunning() const;
    // The area is the target and nothing runs: the display is frozen.
    bool isFrozen() const;
    ImageEffector& effector() const { return effector_; }

    // ---- Component ----
    void paintSelf(lumo::screen2d::Canvas& canvas) override;

    // ---- Saved object ----
    bool reset() override;
    // False for another tag; a short record throws lumo::io::IOFormatException.
    bool load(lumo::io::InputStream& in) override;

    // ---- Animation target ----
    double getProperty(int index) override;
    void setProperty(int index, double value) override;
    bool update() override;

    // ---- Managed layer ----
    const char* typeName() const override { return "GraphArea"; }
    lumo::imagecompo::Component* component() override { return this; }
    lumo::animation::AnimationTargetElement* animationTarget() override { return this; }

private:
    GraphArea(const SecReader& reader, ImageEffector& effector);
    // The record "Grph".
    void saveRecord(lumo::io::OutputStream& out) override;

    const SecReader& reader_;
    ImageEffector& effector_;
    LayerPropertyValues<kPropertyCount> pending_;
};

}  // namespace tov
