#pragma once
// The desktop's opener is the program "xdg-open", found on PATH. It is started
// directly with the target as its one argument, never through a shell, so no
// character of the target (blanks, ";", "$(...)") means anything but itself.

#include "platform/core/ExternalOpener.h"

namespace lumo::core {

class ExternalOpenerPosix final : public ExternalOpener {
public:
    bool open(const std::u16string& target, const std::u16string& workingFolder) override;
};

}  // namespace lumo::core
