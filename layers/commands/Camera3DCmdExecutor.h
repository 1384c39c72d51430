#pragma once
// The scenario's camera commands: 0xC0 sets fields of a camera (making the
// default screen camera for an id that has none), 0xC1 clears one camera or
// resets them all, 0xC2 copies a camera's fields into variables. Operand keys
// 1 to 18 name the camera fields in their order (viewport left, top, width,
// height, fovY, eye, rotation, orientation, target, auto-orient mode); key 0
// is the camera id. Every command completes at once.

#include <cstdint>

#include "scenario/exec/NoBlockCodeCmdExecutorImpl.h"

namespace tov {

class Camera3DManager;

class Camera3DCmdExecutor final : public NoBlockCodeCmdExecutorImpl<Camera3DCmdExecutor> {
public:
    static constexpr std::int32_t kSetCamera = 0xC0;
    static constexpr std::int32_t kClearCameras = 0xC1;
    static constexpr std::int32_t kGetCamera = 0xC2;
    // The 0xC2 key whose variable receives whether the camera exists.
    static constexpr std::uint8_t kExistsKey = 32;

    explicit Camera3DCmdExecutor(Camera3DManager& cameras) : NoBlockCodeCmdExecutorImpl(kCommands), cameras_(cameras) {}

private:
    bool setCamera(CodeReader& reader, Decoder& decoder);
    bool clearCameras(CodeReader& reader, Decoder& decoder);
    bool getCamera(CodeReader& reader, Decoder& decoder);

    static const Command kCommands[3];

    Camera3DManager& cameras_;
};

}  // namespace tov
