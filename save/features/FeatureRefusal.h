#pragma once
// Why a save cannot be loaded as far as its features go, for the load screen.

#include <string>

#include "platform/i18n/MessageId.h"

namespace tov {

class ContextSummary;
class FeatureMap;
class SecReader;

inline constexpr const char* kFeaturesUnavailableMessage = lumo::i18n::messageId(
    "The following features are not available. Please make sure the feature is installed.");

// Empty when the summary has no "features" item or every feature of it is
// available. Otherwise the translated sentence, two newlines and one line
// per missing feature: " - ", its description (its id when it has none or
// is not listed) and a newline.
std::u16string describeUnavailableFeatures(const ContextSummary& summary, FeatureMap& features,
                                           const SecReader* reader);

}  // namespace tov
