#pragma once
// What the layer manager knows of a layer, of a layer type and of those who
// want to hear when a layer goes.

#include <memory>

#include "platform/io/InputStream.h"
#include "platform/io/OutputStream.h"
#include "screen/compo/ListenerList.h"

namespace lumo::imagecompo {
class Component;
}
namespace lumo::animation {
class AnimationTargetElement;
}

namespace tov {

struct LayerPropertyInfo;

class ManagedLayer {
public:
    virtual ~ManagedLayer() = default;

    // The name the layer's type is registered under.
    virtual const char* typeName() const = 0;
    // What the layer shows on screen; null for a layer that shows nothing.
    virtual lumo::imagecompo::Component* component() = 0;
    // Where the numbered properties are read and written; may be null.
    virtual lumo::animation::AnimationTargetElement* animationTarget() = 0;
    // Writes the layer's own record, its tag first.
    virtual void save(lumo::io::OutputStream& out) = 0;
    // The descriptor of a property index, or null. By default the common table.
    virtual const LayerPropertyInfo* propertyInfo(int index) const;
};

// The factory of one layer type, registered with the manager under its name.
class ManagedLayerType {
public:
    virtual ~ManagedLayerType() = default;

    // A new layer in its initial state, not yet registered.
    virtual std::shared_ptr<ManagedLayer> create() = 0;
    // A layer from the record ManagedLayer::save wrote. A record of another
    // type or a short one throws lumo::io::IOFormatException; null refuses
    // the record and stops the loading of the whole layer set.
    virtual std::shared_ptr<ManagedLayer> createFromStream(lumo::io::InputStream& in) = 0;
    virtual const char* typeName() const = 0;
};

// Told of every layer before it leaves the manager, while it is still
// registered and alive. A destroyed listener leaves every manager it was
// added to, so a listener may die first.
class ManagedLayerDeleteListener : public lumo::imagecompo::ListedListener {
public:
    virtual void onLayerDeleted(int id, ManagedLayer* layer) = 0;
};

}  // namespace tov
