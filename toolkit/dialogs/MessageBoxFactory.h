#pragma once
// Where engine code gets its message boxes from; flags 1 ask for an OK box,
// 2 for a Yes/No box. The caller owns the box.

#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/dialogs/MessageBoxBase.h"

namespace lumo::imagecompo {
class InputableComponent;
}

namespace tov {

class MessageBoxFactory {
public:
    MessageBoxFactory() = default;
    MessageBoxFactory(const MessageBoxFactory&) = delete;
    MessageBoxFactory& operator=(const MessageBoxFactory&) = delete;
    virtual ~MessageBoxFactory() = default;

    virtual std::unique_ptr<MessageBoxBase> create(lumo::imagecompo::InputableComponent* parent,
                                                   const std::u16string& text, std::int32_t flags) = 0;
    // On the factory's own parent.
    virtual std::unique_ptr<MessageBoxBase> create(const std::u16string& text, std::int32_t flags) = 0;
};

}  // namespace tov
