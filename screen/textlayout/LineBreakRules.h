#pragma once
// The line-break class of each item of a logical line, and the spacing,
// break and stretch flags of the junction between two classified items.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "screen/textlayout/Inline.h"
#include "screen/textlayout/detail/Junction.h"

namespace lumo::textlayout {

// The classes of items[from..], in order. Item from - 1 must carry no ruby
// (or from be 0): classification restarts there.
std::vector<std::int32_t> classifyItems(const std::vector<std::shared_ptr<Inline>>& items, std::size_t from);

}  // namespace lumo::textlayout

namespace lumo::textlayout::detail {

// Spacing and flags of the junction between prev (class prevClass) and next.
void computeJunction(Junction& junction, int prevClass, const Inline& prev, int nextClass, const Inline& next);

}  // namespace lumo::textlayout::detail
