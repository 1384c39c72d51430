#pragma once
// Makes toolkit message boxes, by default on one parent (the screen's input
// root in the game), which must outlive the factory's boxes.

#include "toolkit/dialogs/MessageBoxFactory.h"

namespace tov {

class MessageBoxFactoryZaf : public MessageBoxFactory {
public:
    explicit MessageBoxFactoryZaf(lumo::imagecompo::InputableComponent* parent) : parent_(parent) {}

    std::unique_ptr<MessageBoxBase> create(lumo::imagecompo::InputableComponent* parent, const std::u16string& text,
                                           std::int32_t flags) override;
    std::unique_ptr<MessageBoxBase> create(const std::u16string& text, std::int32_t flags) override;

private:
    lumo::imagecompo::InputableComponent* parent_;
};

}  // namespace tov
