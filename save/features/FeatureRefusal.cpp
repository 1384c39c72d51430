/*
 * Turns the save's "features" summary item into a refusal text for the load screen, asking the
 * feature table about each stored id.
 */
#include "save/features/FeatureRefusal.h"

#include "engine/context/ContextSummary.h"
#include "platform/i18n/TextDomain.h"
#include "save/features/ContextSummaryFeatureIdSet.h"
#include "save/features/FeatureMap.h"

namespace tov {

std::u16string describeUnavailableFeatures(const ContextSummary& summary, FeatureMap& features,
                                           const SecReader* reader) {
    const auto item = summary.findAs<ContextSummaryFeatureIdSet>("features");
    if (!item) return {};
    std::u16string lines;
    for (const std::u16string& id : item->getIds()) {
        if (features.isFeatureAvailable(id, reader)) continue;
        const std::u16string desc = features.getFeatureDesc(id);
        // Lines follow the set's code-unit order. A listed feature without a description and an
        // unlisted id both show the id itself.
        lines += u" - " + (desc.empty() ? id : desc) + u"\n";
    }
    if (lines.empty()) return {};
    return std::u16string(lumo::i18n::translate(kFeaturesUnavailableMessage)) + u"\n\n" + lines;
}

}  // namespace tov
