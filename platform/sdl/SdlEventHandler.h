#pragma once
// A receiver of SDL events taken by the platform's event pump (the windows of
// the program register one each).

union SDL_Event;

namespace lumo::core {

class SdlEventHandler {
public:
    virtual ~SdlEventHandler() = default;
    // True when the event was consumed.
    virtual bool handleSdlEvent(const SDL_Event& event) = 0;
};

}  // namespace lumo::core
