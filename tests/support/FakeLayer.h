#pragma once
// A layer type for the layer manager's tests and harnesses: a layer with an
// inputable component and an animation target, saved as the record "FakL"
// (x, y, depth, label). A label of "refused" makes the type refuse the
// record. The type name is chosen per layer, so one fake can stand for any
// registered type.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "layers/manager/LayerManager.h"
#include "layers/manager/LayerPropertyInfo.h"
#include "layers/manager/ManagedLayer.h"
#include "screen/animation/AnimationTargetElement.h"
#include "screen/compo/InputableComponent.h"

namespace velmarin::test {

class FakeLayer : public tov::ManagedLayer, public lumo::animation::AnimationTargetElement {
public:
    // The record of a layer its type refuses.
    static constexpr const char* kRefusedLabel = "refused";

    explicit FakeLayer(std::string typeName, std::string label = {});
    ~FakeLayer() override;

    const char* typeName() const override;
    lumo::imagecompo::InputableComponent* component() override { return component_; }
    lumo::animation::AnimationTargetElement* animationTarget() override { return this; }
    void save(lumo::io::OutputStream& out) override;

    // 1 X, 2 Y and 3 Z move the component; other indexes are only kept.
    double getProperty(int index) override;
    void setProperty(int index, double value) override;
    bool update() override { return false; }

    const std::string& label() const { return label_; }
    // How often the manager asked for the type name.
    int typeNameCalls() const { return typeNameCalls_; }

private:
    std::string typeName_;
    std::string label_;
    lumo::imagecompo::InputableComponent* component_;
    std::map<int, double> properties_;
    mutable int typeNameCalls_ = 0;
};

// A fake whose properties 0 to 71 are described as those of every layer that
// shows one image (the image layer, the text layers, the movie layer ...).
class ImageBasedFakeLayer : public FakeLayer {
public:
    explicit ImageBasedFakeLayer(std::string typeName = "ImageLayer") : FakeLayer(std::move(typeName)) {}
    const tov::LayerPropertyInfo* propertyInfo(int index) const override { return tov::imageLayerPropertyInfo(index); }
};

class FakeLayerType : public tov::ManagedLayerType {
public:
    explicit FakeLayerType(std::string typeName = "FakeLayer") : typeName_(std::move(typeName)) {}

    std::shared_ptr<tov::ManagedLayer> create() override;
    std::shared_ptr<tov::ManagedLayer> createFromStream(lumo::io::InputStream& in) override;
    const char* typeName() const override { return typeName_.c_str(); }

private:
    std::string typeName_;
};

// The application's fixed component tree as far as the manager sees it: a
// root component as the screen area (-1), and below it the built-in text
// area (-2, a fake "TextAreaLayer" at depth 0) and the graph area (-3, at
// depth 1000), registered as global layers, with the fake type registered.
class FixedLayerTree {
public:
    explicit FixedLayerTree(tov::LayerManager& manager);
    ~FixedLayerTree();
    FixedLayerTree(const FixedLayerTree&) = delete;
    FixedLayerTree& operator=(const FixedLayerTree&) = delete;

    lumo::imagecompo::InputableComponent* screenArea() const { return screenArea_; }
    lumo::imagecompo::InputableComponent* graphArea() const { return graphArea_; }

private:
    lumo::imagecompo::InputableComponent* screenArea_;
    lumo::imagecompo::InputableComponent* graphArea_;
};

}  // namespace velmarin::test
