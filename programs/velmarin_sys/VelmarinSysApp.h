#pragma once
// The game program's application.

#include "platform/core/App.h"

class VelmarinSysApp final : public lumo::core::App {
public:
    VelmarinSysApp();
    bool init() override;
};
