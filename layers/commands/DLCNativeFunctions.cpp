/*
 * Registers the dynamic-layer-controller natives and implements them. Each native reads its
 * arguments from the execution context and converts millisecond times to nanoseconds. It then
 * either builds a LayerAnimationRequest for startAnimation or forwards ids and flags to the
 * controller or its animation manager. Array arguments are read in full before the controller is
 * called, so an array error raised there leaves no animation defined. The registered lambdas keep
 * a reference to the controller, which must outlive any call through them.
 */
#include "layers/commands/DLCNativeFunctions.h"

#include <algorithm>

#include "layers/animation/DynamicLayerController.h"
#include "layers/commands/AnimationArrays.h"
#include "scenario/NativeArgs.h"

namespace tov {
namespace {

using lumo::animation::AnimationParams;
using Context = ystvm::ExecutionContext;

// Scenario times are milliseconds, while animation times are nanoseconds.
constexpr std::int64_t kNsPerMs = 1000000;

// The fields both defining natives share: id, layer, property, delay, duration.
struct Defined {
    std::int32_t id;
    LayerAnimationRequest request;
};

// Reads arguments 0 to 4 in that order, with products in 64 bits because kNsPerMs is 64-bit.
// Duration is clamped at 0 but delay is not: a duration of -5 gives 0, and one of 250 gives
// 250000000 ns.
Defined readHead(const NativeArgs& args) {
    Defined d{args.intAt(0), {}};
    d.request.layerId = args.intAt(1);
    d.request.params.channel = args.intAt(2);
    d.request.params.delay = args.intAt(3) * kNsPerMs;
    d.request.params.duration = std::max(args.intAt(4), 0) * kNsPerMs;
    return d;
}

void appendTimes(AnimationParams& params, const ystvm::Object* times) {
    // The times are appended after any times already present.
    for (std::int32_t ms : animationarrays::int32s(times)) params.keyTimes.push_back(ms * kNsPerMs);
}

}  // namespace

void chainAnimations(DynamicLayerController& controller, std::int32_t id, std::int32_t followerId) {
    const auto& manager = controller.animationManager();
    const auto task = manager.findTask(id);
    const auto follower = manager.findTask(followerId);
    // Nothing happens unless both tasks exist.
    if (task && follower) task->addFollower(follower);
}

void DLCNativeFunctions::defineAnimation(DynamicLayerController& controller, Context& c) {
    // Takes arguments 0 to 10: the head, values, times, control groups, function, and the relative
    // and keep-end flags.
    NativeArgs args(c, 11, false);
    Defined d = readHead(args);
    const ystvm::Object* values = args.objectAt(5);
    const ystvm::Object* times = args.objectAt(6);
    const ystvm::Object* controls = args.objectAt(7);
    const std::int32_t function = args.intAt(8);
    const std::int32_t relative = args.intAt(9);
    const std::int32_t keepEnd = args.intAt(10);
    AnimationParams& params = d.request.params;
    // 0 means discrete, 1 means linear, and any other value means spline.
    params.functionType = function == 0 ? AnimationParams::kDiscrete
                          : function == 1 ? AnimationParams::kLinear
                                          : AnimationParams::kSpline;
    // Zero flags mean absolute values and end mode 1; nonzero flags mean the opposite.
    params.absolute = relative == 0 ? 1 : 0;
    params.endMode = keepEnd == 0 ? 1 : 0;
    params.keyValues = animationarrays::doubles(values);
    appendTimes(params, times);
    // Control groups are optional, and a null array adds no records.
    if (controls) {
        for (const ystvm::RefTarget& group : animationarrays::subArrays(controls)) {
            // Null groups and groups that do not have exactly four elements are skipped rather
            // than raising.
            if (!group.object || ystvm::getArrayLength(group) != 4) continue;
            const auto q = animationarrays::quad(group);
            params.keySplines.push_back({q[0], q[1], q[2], q[3]});
        }
    }
    controller.startAnimation(d.id, d.request);
}

void DLCNativeFunctions::defineDiscreteAnimation(DynamicLayerController& controller, Context& c) {
    NativeArgs args(c, 9, false);
    Defined d = readHead(args);
    const ystvm::Object* values = args.objectAt(5);
    const ystvm::Object* times = args.objectAt(6);
    const std::int32_t keepEnd = args.intAt(7);
    const std::int32_t hold = args.intAt(8);
    AnimationParams& params = d.request.params;
    params.functionType = AnimationParams::kDiscrete;
    params.absolute = 1;
    params.endMode = keepEnd == 0 ? 1 : 0;
    d.request.holdResources = hold != 0;
    // Integer values are widened to doubles.
    for (std::int32_t v : animationarrays::int32s(values)) params.keyValues.push_back(v);
    appendTimes(params, times);
    controller.startAnimation(d.id, d.request);
}

void DLCNativeFunctions::removeAnimation(DynamicLayerController& controller, Context& c) {
    NativeArgs args(c, 1, false);
    controller.removeAnimation(args.intAt(0));
}

void DLCNativeFunctions::removeAnimationsInRange(DynamicLayerController& controller, Context& c) {
    NativeArgs args(c, 2, false);
    controller.stopAnimationsInRange(args.intAt(0), args.intAt(1));
}

void DLCNativeFunctions::removeAllAnimations(DynamicLayerController& controller, Context&) {
    controller.removeAllAnimations();
}

void DLCNativeFunctions::removeAnimationsOfLayer(DynamicLayerController& controller, Context& c) {
    NativeArgs args(c, 1, false);
    controller.stopAnimationsOfLayer(args.intAt(0));
}

void DLCNativeFunctions::startAnimation(DynamicLayerController& controller, Context& c) {
    NativeArgs args(c, 1, false);
    controller.animationManager().restartTask(args.intAt(0));
}

void DLCNativeFunctions::startAnimationsInRange(DynamicLayerController& controller, Context& c) {
    NativeArgs args(c, 2, false);
    // The ids come from the controller's range lookup, and each one is restarted on its own.
    for (std::int32_t id : controller.taskIdsInRange(args.intAt(0), args.intAt(1)))
        controller.animationManager().restartTask(id);
}

void DLCNativeFunctions::chainAnimation(DynamicLayerController& controller, Context& c) {
    NativeArgs args(c, 2, false);
    chainAnimations(controller, args.intAt(0), args.intAt(1));
}

void DLCNativeFunctions::unchainAnimation(DynamicLayerController& controller, Context& c) {
    NativeArgs args(c, 2, false);
    controller.animationManager().unchainTask(args.intAt(0), args.intAt(1));
}

void DLCNativeFunctions::stopAnimation(DynamicLayerController& controller, Context& c) {
    NativeArgs args(c, 3, false);
    // Arguments 1 and 2 are the jump-to-end and start-followers flags, where nonzero means true.
    controller.animationManager().stopTask(args.intAt(0), args.intAt(1) != 0, args.intAt(2) != 0);
}

void DLCNativeFunctions::stopAnimationsInRange(DynamicLayerController& controller, Context& c) {
    NativeArgs args(c, 4, false);
    // The flags are read once and used for every task in the range.
    const bool jumpToEnd = args.intAt(2) != 0;
    const bool startFollowers = args.intAt(3) != 0;
    for (std::int32_t id : controller.taskIdsInRange(args.intAt(0), args.intAt(1)))
        controller.animationManager().stopTask(id, jumpToEnd, startFollowers);
}

void initDynamicLayerControllerFunctions(NativeFunctionManager& natives, DynamicLayerController& controller) {
    using Native = void (*)(DynamicLayerController&, Context&);
    static constexpr struct {
        const char* id;
        Native native;
    } kNatives[] = {
        {"{369244A7-F7E9-438C-8495-A95BFCE846B9}", &DLCNativeFunctions::defineAnimation},
        {"{5E8F6E70-3BE0-4BE9-9F2A-DDAB0CB0DCBB}", &DLCNativeFunctions::defineDiscreteAnimation},
        {"{4D080706-B6ED-4CFF-8D50-27246F50681E}", &DLCNativeFunctions::removeAnimation},
        {"{82D7C57E-AFCA-44C8-AE42-C64E5428C943}", &DLCNativeFunctions::removeAnimationsInRange},
        {"{8C986DD3-56C0-4DAA-9DD2-D53037094574}", &DLCNativeFunctions::removeAllAnimations},
        {"{9C7213F5-7D33-4041-8F71-3A8892BC4EEA}", &DLCNativeFunctions::removeAnimationsOfLayer},
        {"{4B382BA1-7C61-4E74-A513-735D61241EA1}", &DLCNativeFunctions::startAnimation},
        {"{441F747C-9439-4762-808C-16BF75FEA618}", &DLCNativeFunctions::startAnimationsInRange},
        {"{6C37F8F6-5AD7-4688-814B-27804C91AE5B}", &DLCNativeFunctions::chainAnimation},
        {"{68CDB1FD-8E30-49D0-B0F9-84C63DD45F51}", &DLCNativeFunctions::unchainAnimation},
        {"{A98406A6-0C2B-4934-8277-E54C1C0CA0D5}", &DLCNativeFunctions::stopAnimation},
        {"{A77E32B6-15D1-41E1-8237-20BC13416478}", &DLCNativeFunctions::stopAnimationsInRange},
    };
    // Each id string is bound to its native.
    for (const auto& entry : kNatives) {
        // The function pointer is copied into each lambda, while the controller is captured by
        // reference.
        registerNative(natives, entry.id, [native = entry.native, &controller](Context& c) { native(controller, c); });
    }
}

}  // namespace tov
