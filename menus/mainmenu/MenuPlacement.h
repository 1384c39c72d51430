#pragma once
// Where the main menu and its submenus go: the arithmetic alone, so that the
// rules can be checked without a window.

#include "image/Rect.h"
#include "screen/compo/Point.h"

namespace tov::mainmenu {

// A submenu beside its button, all in the menu window's coordinates. button:
// the button's rectangle; area: the room the menus may use; panel: the
// submenu's style offsets (x, y) and size. Right of the button, moved by the
// offsets; to the left (without the horizontal offset) when only that side
// has room; bottom-aligned with the button when only that fits; then pushed
// inside the area, its right and bottom edges winning over the left and top.
lumo::imagecompo::Point subMenuPosition(const lumo::Rect& button, const lumo::Rect& area, const lumo::Rect& panel);

// The menu's corner for a pop-up at the pointer (x, y) in the parent: the
// pointer moved by the style offsets of window (x, y), kept inside parent, the
// right and bottom edges winning. An absolutely placed window goes to its
// offsets alone.
lumo::imagecompo::Point popupPosition(std::int32_t x, std::int32_t y, const lumo::Rect& window,
                                      const lumo::Rect& parent, bool absolute);

}  // namespace tov::mainmenu
