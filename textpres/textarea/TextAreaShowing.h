#pragma once
// What the text-area commands and the text-area natives do alike to bring a
// text area's changes and text to the screen: commit its changes, show its
// text at once, or reveal it item by item. Both go through these, so that
// they cannot come to differ.
//
// Main thread only.

namespace tov {

class ExecSpeed;

namespace textarealayer {
class TextAreaLayer;
}

// Commits the area's pending changes: it lays out, repaints and shows its new
// state.
void commitTextArea(textarealayer::TextAreaLayer& layer);
// The same while the area's auto-apply flag is 1; otherwise the area holds
// its changes back.
void applyTextArea(textarealayer::TextAreaLayer& layer);
// Whether fast forward runs; a null speed never fast forwards.
bool fastForwarding(const ExecSpeed* speed);
// Stops the reveal and shows every item, committed.
void showAllText(textarealayer::TextAreaLayer& layer);
// Brings text just appended to the screen: committed, with the waits scaled
// by the player's speed, and shown at once under fast forward or else
// revealed. False, and nothing happens, while the area holds its changes
// back: the text then waits hidden for a reveal.
bool revealAppended(textarealayer::TextAreaLayer& layer, const ExecSpeed* speed);
// Shows the hidden items at once when asked, or under fast forward when the
// player's speed counts; otherwise reveals them, at the player's speed or
// not. A reveal already running runs on.
void revealHidden(textarealayer::TextAreaLayer& layer, bool atOnce, bool scaled, const ExecSpeed* speed);

}  // namespace tov
