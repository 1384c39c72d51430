#pragma once
// The twelve scenario natives over the layer property animations: define
// (with any function, or discrete with integer keys), remove by id, range,
// layer or all, start by id or range, chain and unchain, stop by id or
// range. None returns a value; times are milliseconds. A native reads and
// checks every argument (arrays included) before it changes anything.

#include <cstdint>

#include "scenario/vm/ExecutionContext.h"

namespace tov {

class DynamicLayerController;
class NativeFunctionManager;

struct DLCNativeFunctions {
    static void defineAnimation(DynamicLayerController& controller, ystvm::ExecutionContext& context);
    static void defineDiscreteAnimation(DynamicLayerController& controller, ystvm::ExecutionContext& context);
    static void removeAnimation(DynamicLayerController& controller, ystvm::ExecutionContext& context);
    static void removeAnimationsInRange(DynamicLayerController& controller, ystvm::ExecutionContext& context);
    static void removeAllAnimations(DynamicLayerController& controller, ystvm::ExecutionContext& context);
    static void removeAnimationsOfLayer(DynamicLayerController& controller, ystvm::ExecutionContext& context);
    static void startAnimation(DynamicLayerController& controller, ystvm::ExecutionContext& context);
    static void startAnimationsInRange(DynamicLayerController& controller, ystvm::ExecutionContext& context);
    static void chainAnimation(DynamicLayerController& controller, ystvm::ExecutionContext& context);
    static void unchainAnimation(DynamicLayerController& controller, ystvm::ExecutionContext& context);
    static void stopAnimation(DynamicLayerController& controller, ystvm::ExecutionContext& context);
    static void stopAnimationsInRange(DynamicLayerController& controller, ystvm::ExecutionContext& context);
};

// Registers the natives, in the order above, over the controller, which must
// outlive the registry's use of them.
void initDynamicLayerControllerFunctions(NativeFunctionManager& natives, DynamicLayerController& controller);

// Makes the follower start when the animation ends, once; nothing unless
// both animations exist.
void chainAnimations(DynamicLayerController& controller, std::int32_t id, std::int32_t followerId);

}  // namespace tov
