/*
 * Turns a text area's commit and reveal into free functions over TextAreaLayer. showAllText stops
 * the timer, marks every item shown and commits. revealAppended and revealHidden choose between
 * that and startReveal by fast forward.
 */
#include "textpres/textarea/TextAreaShowing.h"

#include <cstdint>

#include "engine/execspeed/ExecSpeed.h"
#include "textpres/textarea/TextAreaLayer.h"

namespace tov {

using textarealayer::TextAreaLayer;

// The text area's commit is its update.
void commitTextArea(TextAreaLayer& layer) { layer.component()->applyPendingChanges(); }

void applyTextArea(TextAreaLayer& layer) {
    if (layer.autoApply() == 1) commitTextArea(layer);
}

bool fastForwarding(const ExecSpeed* speed) { return speed != nullptr && speed->getMode() != ExecSpeed::kOff; }

void showAllText(TextAreaLayer& layer) {
    layer.stopTimer();
    layer.showCharactersUpTo(static_cast<std::uint32_t>(layer.items().size()));
    commitTextArea(layer);
}

bool revealAppended(TextAreaLayer& layer, const ExecSpeed* speed) {
    if (layer.autoApply() != 1) return false;
    commitTextArea(layer);
    // Appended text always follows the player's speed, whereas revealHidden leaves this to its
    // caller.
    layer.setSpeedScaling(true);
    if (fastForwarding(speed)) showAllText(layer);
    else layer.startReveal();
    return true;
}

void revealHidden(TextAreaLayer& layer, bool atOnce, bool scaled, const ExecSpeed* speed) {
    // An unscaled reveal runs at its own waits even under fast forward.
    if (atOnce || (scaled && fastForwarding(speed))) {
        showAllText(layer);
        return;
    }
    layer.setSpeedScaling(scaled);
    layer.startReveal();
}

}  // namespace tov
