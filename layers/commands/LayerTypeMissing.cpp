/*
 * Logs the missing type's name in the fault message, then stops the decoder as a fault.
 */
#include "layers/commands/LayerTypeMissing.h"

#include "scenario/ScenarioLog.h"
#include "scenario/decoder/Decoder.h"

namespace tov {

void stopForMissingLayerType(Decoder& decoder, const char* typeName) {
    logError(kLayerTypeMissingFormat, typeName);
    decoder.stopOnFault();
}

}  // namespace tov
