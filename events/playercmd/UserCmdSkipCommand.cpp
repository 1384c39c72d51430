/*
 * Polls the decoder once, then finishes with 1 regardless.
 */
#include "events/playercmd/UserCmdSkipCommand.h"

#include "scenario/decoder/Decoder.h"

namespace tov {

void UserCmdSkipCommand::execute() {
    decoder_.poll();
    finish(1);
}

}  // namespace tov
