/*
 * Supplies the single type object for the "Feat" item, whose read rebuilds the item from its
 * stored feature-id set.
 */
#include "save/features/ContextSummaryFeatureIdSet.h"

namespace tov {

const ContextSummaryFeatureIdSet::Type& ContextSummaryFeatureIdSet::Type::instance() {
    static const Type type;
    return type;
}

std::shared_ptr<ContextSummaryItem> ContextSummaryFeatureIdSet::Type::read(lumo::io::InputStream& in,
                                                                           std::uint64_t bytesLeft) const {
    // bytesLeft bounds the count and lengths that the set reader will accept.
    return std::make_shared<ContextSummaryFeatureIdSet>(readFeatureIdSet(in, bytesLeft));
}

}  // namespace tov
