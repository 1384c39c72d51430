#pragma once
// Registers a component that is no layer of its own (the screen area) under
// one of the application's fixed ids: it shows that component, has no
// properties to animate and saves nothing.

#include "layers/manager/ManagedLayer.h"

namespace tov {

class ManagedGlobalLayer : public ManagedLayer {
public:
    // Holds a counted reference to the component for as long as it lives.
    explicit ManagedGlobalLayer(lumo::imagecompo::Component* component);
    ~ManagedGlobalLayer() override;
    ManagedGlobalLayer(const ManagedGlobalLayer&) = delete;
    ManagedGlobalLayer& operator=(const ManagedGlobalLayer&) = delete;

    const char* typeName() const override { return "ManagedGlobalLayer"; }
    lumo::imagecompo::Component* component() override { return component_; }
    lumo::animation::AnimationTargetElement* animationTarget() override { return nullptr; }
    void save(lumo::io::OutputStream&) override {}

private:
    lumo::imagecompo::Component* component_;
};

}  // namespace tov
