#pragma once

namespace tov {

// Told when the camera of the id it follows was made, changed or released;
// it fetches the camera again from the manager.
class Camera3DListener {
public:
    virtual ~Camera3DListener() = default;
    virtual void onCameraChanged() = 0;
};

}  // namespace tov
