/*
 * Holds a companion back until it owns the game's single-instance lock. waitForSingleInstance
 * formats the wait request once, then loops on acquire. Taking the lock ends the wait. A lock held
 * by another program asks the user and tries again after OK. A lock that cannot be made ends it
 * with a warning and a box.
 */
#include "programs/companion/SingleInstanceWait.h"

#include <cstddef>

#include "platform/log/Log.h"
#include "platform/log/WideFormat.h"
#include "platform/text/Utf8.h"
#include "programs/companion/CompanionBoxes.h"
#include "programs/companion/CompanionContext.h"
#include "programs/companion/CompanionTexts.h"

namespace companion {
namespace {

// The request is formatted into a buffer of this many units, terminator included.
constexpr std::size_t kRequestBufferSize = 2048;

std::u16string withTitle(const std::u16string& format, const std::u16string& title) {
    const lumo::log::FormatArg args[] = {title};
    // The limit leaves one unit of the 2048-unit buffer for the terminator.
    return lumo::log::formatWide(format, args, kRequestBufferSize - 1);
}

}  // namespace

WaitResult waitForSingleInstance(lumo::core::SingleInstanceMutex& mutex, const CompanionContext& context,
                                 CompanionBoxes& boxes, const CompanionTexts& texts) {
    // Without an id there is no lock to take, so the tool goes on at once.
    if (context.globalAppId.empty()) return WaitResult::Go;
    // Formatted once, outside the loop; every retry shows the same text.
    const std::u16string request = withTitle(texts.waitText, context.title);
    for (;;) {
        switch (mutex.acquire(&context.globalAppId)) {
            case lumo::core::SingleInstanceMutex::Result::Acquired:
                return WaitResult::Go;
            case lumo::core::SingleInstanceMutex::Result::HeldElsewhere:
                // OK goes back to acquire with no pause between tries; Cancel ends the wait, and
                // so does a box that cannot be shown, since BoxesGtk answers false over a window
                // that has gone.
                if (!boxes.askOkCancel(texts.waitCaption, request)) return WaitResult::Cancelled;
                break;
            case lumo::core::SingleInstanceMutex::Result::CouldNotCreate:
                // Without the lock nothing would keep the game from starting
                // while the tool changes what the game reads.
                lumo::log::write(lumo::log::kLevelWarning, u"The single-instance lock %s could not be created.",
                                 lumo::text::decodeFileName(mutex.path()));
                // The log names the lock's path; the box names the game for the user.
                boxes.showMessage(texts.errorCaption, withTitle(texts.lockFailedText, context.title));
                return WaitResult::LockFailed;
        }
    }
}

}  // namespace companion
