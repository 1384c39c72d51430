#pragma once
// Handlers that bring objects onto the stack: constant objects read from the
// code, new zeroed objects, clones, the null object and the preset objects.
// A new object's creating count is handed to the slot that holds it.

#include "scenario/vm/instructions/SlotOperations.h"

namespace ystvm::op {

void pushConst(ExecutionContext& ctx);
void pushArrayConst(ExecutionContext& ctx);
void pushArrayConstShort(ExecutionContext& ctx);
void newObject(ExecutionContext& ctx);
void newRef(ExecutionContext& ctx);
void cloneObject(ExecutionContext& ctx);

inline void pushNull(ExecutionContext& ctx) { pushOwned(ctx, ObjectPtr()); }

inline void pushPreset(ExecutionContext& ctx) { pushShared(ctx, ctx.preset(ctx.readU8())); }

}  // namespace ystvm::op
