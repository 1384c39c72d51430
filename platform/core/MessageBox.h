#pragma once
// Modal boxes: the report box of the log, the boxes the game shows before
// its window (a choice among buttons) and the style sheet's complaint.
//
// They are drawn by the desktop's toolkit (GTK, from the module of the
// desktop's dialogs, opened on the first box), whose fonts show every text the
// engine shows, Japanese included. Where that module cannot be opened (or
// GTK finds no display), SDL's box stands in; under X11 it draws with the
// server's own fonts, which may have no glyph for such texts.
//
// Boxes are shown from the program's main thread only (GTK is used from one
// thread): asked for on any other, none is shown, as where no display can
// show one.
//
// A termination request (SIGTERM, SIGINT; App.h) closes an open box as its
// close button does, and once one has come no box is shown.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lumo::core {

class Window;

// An OK box over owner (null for none). False when no display can show the
// box (no display server, or SDL's headless "offscreen" or "dummy" video
// driver chosen) or off the main thread; nothing is shown then. False too
// when a termination request closed it or came before it.
bool showMessageBox(std::u16string_view caption, std::u16string_view text, const Window* owner = nullptr);

// A box owned by no window with the buttons left to right. The focus starts
// on defaultButton, so Return chooses it; Escape and closing the box choose
// it too. The index of the chosen button; empty when no display can show
// the box or off the main thread. defaultButton when a termination request
// closed the box or came before it.
std::optional<int> showChoiceBox(std::u16string_view caption, std::u16string_view text,
                                 std::span<const std::u16string> buttons, int defaultButton);

}  // namespace lumo::core
