#pragma once
// The type-definition chunk: named type nodes built into a type table.

#include <memory>

#include "platform/io/MemoryInputStream.h"
#include "scenario/vm/Type.h"
#include "scenario/vm/TypeManager.h"

namespace tov {

// One type node and everything nested in it; form-255 nodes refer to types
// already in `types`. Nesting is followed with a heap stack. Malformed data
// throws IOFormatException; a type too large for 32-bit sizes throws VMException.
ystvm::TypePtr readTypeNode(lumo::io::MemoryInputStream& in, const ystvm::TypeManager& types);

// The whole chunk body: a count, then {terminated name, type node} entries,
// each registered as it is read (named when the name is not empty).
std::shared_ptr<ystvm::TypeManager> readTypeDefinitions(lumo::io::MemoryInputStream& in);

}  // namespace tov
