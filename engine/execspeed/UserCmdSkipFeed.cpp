/*
 * Asks the decoder to skip feed once, then finishes with result 1.
 */
#include "engine/execspeed/UserCmdSkipFeed.h"

#include "scenario/decoder/Decoder.h"

namespace tov {

void UserCmdSkipFeed::execute() {
    decoder_.skipFeed();
    finish(1);
}

}  // namespace tov
