#pragma once
// A create command whose layer type is not registered: every later command on
// such layers would go wrong, so the scenario stops as a fault, logged with
// the type's name.

#include "platform/i18n/MessageId.h"

namespace tov {

class Decoder;

inline constexpr const char* kLayerTypeMissingFormat =
    lumo::i18n::messageId("The layer type %s is not available; the scenario cannot go on.");

void stopForMissingLayerType(Decoder& decoder, const char* typeName);

}  // namespace tov
