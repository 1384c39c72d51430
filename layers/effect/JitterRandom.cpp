/*
 * Returns the single process-wide generator, created on first use with state 1.
 */
#include "layers/effect/JitterRandom.h"

namespace tov {

JitterRandom& JitterRandom::shared() {
    static JitterRandom generator;
    return generator;
}

}  // namespace tov
