/*
 * Throws VMException out of line, away from the calling handlers.
 */
#include "scenario/vm/VMException.h"

namespace ystvm {

void raise(const char* message) { throw VMException(message); }

}  // namespace ystvm
