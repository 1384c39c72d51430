// The layer manager's natives and the property lists they take.

#include <array>

#include "image/Saturate.h"
#include "layers/commands/LayerManagerCmdExecutor.h"
#include "layers/manager/LayerManager.h"
#include "layers/manager/LayerPropertyValues.h"
#include "scenario/NativeArgs.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/file/SecReader.h"
#include "scenario/vm/CompositionType.h"
#include "scenario/vm/PrimitiveType.h"
#include "scenario/vm/RefTarget.h"
#include "scenario/vm/VmString.h"

namespace tov {

namespace {

using Context = ystvm::ExecutionContext;

// The members of a tuple-like object; 0 for anything that is no composition.
std::uint32_t memberCount(const ystvm::Object& object) {
    // Arrays, primitives and objects without a type all fail the cast and count 0, so the callers'
    // count checks skip them.
    const auto* type = dynamic_cast<const ystvm::CompositionType*>(object.type().get());
    return type ? type->memberCount() : 0;
}

// Member `index` by position. A scenario declares records, never tuples, so
// the lists it builds hold records; tuples are taken alike.
ystvm::RefTarget memberOf(const ystvm::Object& object, std::uint32_t index) {
    ystvm::RefTarget target{const_cast<ystvm::Object*>(&object), 0, object.type().get()};
    // Any form other than record, including a null type, goes through tuple selection.
    if (target.type && target.type->form() == ystvm::kFormRecord) target.selectRecordMember(index);
    else target.selectTupleMember(index);
    return target;
}

void reattach(LayerManager& layers, ManagedLayer& layer, std::int32_t parentId) {
    // A layer without a component keeps its current parent.
    if (lumo::imagecompo::Component* component = layer.component()) layers.attachToParentLayer(component, parentId);
}

}  // namespace

void applyPropertyList(const ystvm::Object* list, lumo::animation::AnimationTargetElement& target) {
    if (!list) ystvm::raise(ystvm::kNullObjectReference);
    const ystvm::RefTarget array{const_cast<ystvm::Object*>(list), 0, list->type().get()};
    const std::uint32_t count = ystvm::getArrayLength(array);
    for (std::uint32_t i = 0; i < count; ++i) {
        ystvm::RefTarget element = array;
        element.selectArrayElement(i);
        const ystvm::Object* entry = element.objectPtr().get();
        if (!entry) ystvm::raise(ystvm::kNullObjectReference);
        // Member 0 is never read, so an entry needs at least three members. For example, the entry
        // (x, 4, (y, 1.5)) sets property 4 to 1.5.
        if (memberCount(*entry) < 3) continue;
        const std::int32_t index = memberOf(*entry, 1).int32Ptr().load();
        const ystvm::Object* pair = memberOf(*entry, 2).objectPtr().get();
        // Unlike a null entry, which raises, a null or too-short pair is skipped without a word.
        if (!pair || memberCount(*pair) < 2) continue;
        const ystvm::RefTarget member = memberOf(*pair, 1);
        const auto* primitive = dynamic_cast<const ystvm::PrimitiveType*>(member.type);
        // A composite member sets nothing. A primitive that is neither int32 nor double falls
        // through with value 0.
        if (!primitive) continue;
        double value = 0.0;
        if (primitive->kind() == ystvm::kKindInt32) value = member.int32Ptr().load();
        else if (primitive->kind() == ystvm::kKindDouble) value = member.doublePtr().load();
        // Nothing is updated here; each caller calls update once after the whole list.
        target.setProperty(index, value);
    }
}

void LayerManagerCmdExecutor::initNativeFunction(NativeFunctionManager& natives) {
    LayerManager* layers = &layers_;
    SecReader* scenario = &scenario_;
    // Create (id, type name, parent id, props)
    registerNative(natives, "{E37A3C61-09E3-4EDF-BB19-3907E40C71B0}", [layers, scenario](Context& c) {
        NativeArgs args(c, 4, false);
        const std::int32_t id = args.intAt(0);
        const ystvm::Object* name = args.objectAt(1);
        const std::int32_t parent = args.intAt(2);
        const ystvm::Object* props = args.objectAt(3);
        std::shared_ptr<ManagedLayer> layer =
            layers->createLayerByTypeName(vmStringToString(name, scenario->vmStringCodePage()));
        // An unknown type name does nothing at all: no layer is removed or added.
        if (!layer) return;
        if (lumo::animation::AnimationTargetElement* target = layer->animationTarget()) {
            // Properties 0 to 23 first get the defaults that defaultLayerProperty gives for the
            // negated id, and the list then overrides them. A layer without an animation target
            // skips both.
            for (int i = 0; i < 24; ++i)
                if (const auto value = defaultLayerProperty(i, -static_cast<double>(id))) target->setProperty(i, *value);
            applyPropertyList(props, *target);
            target->update();
        }
        // The old layer goes only once the new one exists. added is taken before the move so the
        // new layer can still be re-parented after the manager owns it.
        layers->removeLayer(id);
        ManagedLayer& added = *layer;
        if (layers->addLayerNoFlag(id, std::move(layer))) reattach(*layers, added, parent);
    });
    // Erase (id): a global layer stays.
    registerNative(natives, "{EADD408E-672B-4701-B44F-9D3D31983822}",
                   [layers](Context& c) { layers->removeLayer(NativeArgs(c, 1, false).intAt(0)); });
    // EraseRange (first, last)
    registerNative(natives, "{AAFD2AF5-1292-4D4F-B04D-566815D31835}", [layers](Context& c) {
        NativeArgs args(c, 2, false);
        const std::int32_t first = args.intAt(0);
        layers->removeLayersInRange(first, args.intAt(1));
    });
    // EraseAll ()
    registerNative(natives, "{66EAF806-812F-4557-922A-E6075A888E31}", [layers](Context& c) {
        NativeArgs(c, 0, false);
        layers->removeAllLayers();
    });
    // SetProperties (id, props)
    registerNative(natives, "{8DC7D659-9937-4B5E-B167-7E484D79B2C8}", [layers](Context& c) {
        NativeArgs args(c, 2, false);
        const std::int32_t id = args.intAt(0);
        const ystvm::Object* props = args.objectAt(1);
        // Without a target the list is never looked at, so a null list raises nothing for a
        // missing layer.
        if (lumo::animation::AnimationTargetElement* target = layers->findAnimationTarget(id)) {
            applyPropertyList(props, *target);
            target->update();
        }
    });
    // SetParent (id, parent id)
    registerNative(natives, "{DF3D6551-8AEA-4091-9A4B-2A79576CB449}", [layers](Context& c) {
        NativeArgs args(c, 2, false);
        const std::int32_t id = args.intAt(0);
        const std::int32_t parent = args.intAt(1);
        // A missing id is ignored.
        if (const std::shared_ptr<ManagedLayer> layer = layers->findLayer(id)) reattach(*layers, *layer, parent);
    });
    // SetFocus (id), ReleaseFocus ()
    registerNative(natives, "{A08B1B59-A2A7-4BB6-AF97-BD8C25F1BA2F}",
                   [layers](Context& c) { layers->setFocus(NativeArgs(c, 1, false).intAt(0)); });
    registerNative(natives, "{EC702129-494A-4231-8E93-3DB05B204259}", [layers](Context& c) {
        NativeArgs(c, 0, false);
        layers->releaseFocus();
    });
    // GetPropertyDouble (id, index): 0 without a layer or target.
    registerNative(natives, "{7E368CF7-B971-41BA-A7E1-7C57A1E090AF}", [layers](Context& c) {
        NativeArgs args(c, 2, true);
        const std::int32_t id = args.intAt(0);
        const std::int32_t index = args.intAt(1);
        lumo::animation::AnimationTargetElement* target = layers->findAnimationTarget(id);
        args.setDouble(target ? target->getProperty(index) : 0.0);
    });
    // GetPropertyInt (id, index): truncated and saturated; -1 without a layer or target.
    registerNative(natives, "{A5503872-59B6-479A-B17F-DCF5A2A518FE}", [layers](Context& c) {
        NativeArgs args(c, 2, true);
        const std::int32_t id = args.intAt(0);
        const std::int32_t index = args.intAt(1);
        lumo::animation::AnimationTargetElement* target = layers->findAnimationTarget(id);
        // Truncated toward zero, then clamped: 2.7 gives 2, -2.7 gives -2, and 5e9 gives
        // 2147483647.
        args.setInt(target ? lumo::image::saturateToInt32(target->getProperty(index)) : -1);
    });
}

}  // namespace tov
