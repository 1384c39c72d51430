#pragma once
// A companion never runs beside its game (or beside the other companion of
// the same game): it takes the game's single-instance lock and holds it while
// its window is open. While another program holds the lock, a box asks the
// user to end the game first.

#include "platform/core/SingleInstanceMutex.h"

namespace companion {

class CompanionBoxes;
struct CompanionContext;
struct CompanionTexts;

enum class WaitResult {
    Go,          // the lock is held, or the game has no id and there is none
    Cancelled,   // the user gave up waiting
    LockFailed,  // the lock cannot be made at all; the box said so
};

// Tries the lock named by the context's globalAppId; while the game holds it,
// shows waitText (with the title) and tries again after OK.
WaitResult waitForSingleInstance(lumo::core::SingleInstanceMutex& mutex, const CompanionContext& context,
                                 CompanionBoxes& boxes, const CompanionTexts& texts);

}  // namespace companion
