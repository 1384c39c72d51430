#pragma once
// The receiver of a window's raw messages, numbered as Windows numbers them.

#include <cstdint>

#include "platform/core/WinDefs.h"

namespace lumo::core {

class WindowSdlRaw;

class WindowSdlRawListener {
public:
    virtual ~WindowSdlRawListener() = default;
    virtual void onDetached() = 0;
    // handled starts true; a listener that does not handle the message sets it
    // to false so that the message goes on to the next listener.
    virtual LRESULT onRawMessage(WindowSdlRaw* window, std::uint32_t message, WPARAM wParam, LPARAM lParam,
                                 bool& handled) = 0;
};

}  // namespace lumo::core
