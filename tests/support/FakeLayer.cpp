/*
 * A fake layer that saves itself as a "FakL" record and loads back from one, and a fixed component
 * tree that stands in for the application's screen, text and graph areas. save and
 * createFromStream must keep the same field order. Properties 1 to 3 are read from and written to
 * the component; any other index lives only in a map.
 */
#include "tests/support/FakeLayer.h"

#include "layers/manager/LayerRecord.h"
#include "layers/manager/LayerValueConversions.h"
#include "layers/manager/ManagedGlobalLayer.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/exec/ContextHolder.h"

namespace velmarin::test {
namespace {

constexpr std::string_view kTag = "FakL";

// The component is 16 by 16 at the origin, visible and focusable.
lumo::imagecompo::InputableComponent* newShownComponent() {
    auto* component = new lumo::imagecompo::InputableComponent();
    component->setBounds(0, 0, 16, 16);
    component->setVisible(true);
    component->setFocusable(true);
    return component;
}

}  // namespace

FakeLayer::FakeLayer(std::string typeName, std::string label)
    : typeName_(std::move(typeName)), label_(std::move(label)), component_(newShownComponent()) {}

FakeLayer::~FakeLayer() {
    // The component is detached from its parent before it is released.
    if (lumo::imagecompo::Component* parent = component_->getParent()) parent->removeChild(component_);
    component_->release();
}

const char* FakeLayer::typeName() const {
    ++typeNameCalls_;
    return typeName_.c_str();
}

// The fields are written as x, y, depth and then the label; createFromStream reads them back in
// the same order.
void FakeLayer::save(lumo::io::OutputStream& out) {
    tov::writeRecordTag(out, kTag);
    lumo::io::writeInt32(out, component_->getX());
    lumo::io::writeInt32(out, component_->getY());
    lumo::io::writeInt32(out, component_->getDepth());
    lumo::io::writeString(out, label_);
}

// An index that was never set reads as 0.0.
double FakeLayer::getProperty(int index) {
    switch (index) {
        case 1: return component_->getX();
        case 2: return component_->getY();
        case 3: return component_->getDepth();
        default: {
            const auto at = properties_.find(index);
            return at == properties_.end() ? 0.0 : at->second;
        }
    }
}

void FakeLayer::setProperty(int index, double value) {
    // Any double reaches here (animations, saved records, fuzzing): converted
    // as the layers convert positions and depths, saturating.
    const std::int32_t whole = tov::floorToInt32(value);
    // For example, 2.7 gives 2 and -0.5 gives -1, because the value is floored.
    switch (index) {
        case 1: component_->setPosition(whole, component_->getY()); break;
        case 2: component_->setPosition(component_->getX(), whole); break;
        case 3: component_->setDepth(whole); break;
        default: properties_[index] = value; break;
    }
}

std::shared_ptr<tov::ManagedLayer> FakeLayerType::create() { return std::make_shared<FakeLayer>(typeName_); }

std::shared_ptr<tov::ManagedLayer> FakeLayerType::createFromStream(lumo::io::InputStream& in) {
    // A record with any other tag throws a format exception.
    if (!tov::readRecordTag(in, kTag)) lumo::io::throwIOFormatException();
    const std::int32_t x = lumo::io::readInt32(in);
    const std::int32_t y = lumo::io::readInt32(in);
    const std::int32_t depth = lumo::io::readInt32(in);
    std::string label = tov::readLayerRecordString(in);
    // Every field is read before the refusal check, so a refused record is still consumed in full.
    if (label == FakeLayer::kRefusedLabel) return nullptr;
    auto layer = std::make_shared<FakeLayer>(typeName_, std::move(label));
    layer->component()->setPosition(x, y);
    layer->component()->setDepth(depth);
    return layer;
}

FixedLayerTree::FixedLayerTree(tov::LayerManager& manager)
    : screenArea_(newShownComponent()), graphArea_(newShownComponent()) {
    // The fake type is registered so that "FakL" records can be loaded through the manager.
    manager.registerLayerType(std::make_shared<FakeLayerType>());
    auto textArea = std::make_shared<FakeLayer>("TextAreaLayer");
    // The graph area's depth of 1000 is higher than the text area's depth of 0.
    textArea->component()->setDepth(0);
    graphArea_->setDepth(1000);
    screenArea_->addChild(textArea->component());
    screenArea_->addChild(graphArea_);
    // The screen area, text area and graph area are registered under their fixed ids -1, -2 and
    // -3.
    manager.addLayer(tov::LayerManager::kScreenAreaId, true, std::make_shared<tov::ManagedGlobalLayer>(screenArea_));
    manager.addLayer(tov::LayerManager::kTextAreaId, true, textArea);
    manager.addLayer(tov::LayerManager::kGraphAreaId, true, std::make_shared<tov::ManagedGlobalLayer>(graphArea_));
}

// Only the two components made here are released. The text area's component belongs to its
// FakeLayer, which the manager holds.
FixedLayerTree::~FixedLayerTree() {
    graphArea_->release();
    screenArea_->release();
}

}  // namespace velmarin::test
