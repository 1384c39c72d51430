/*
 * Creates MessageBoxZaf boxes, which the caller owns through the returned pointer. The
 * two-argument create forwards to the three-argument one with the parent stored at construction.
 */
#include "toolkit/dialogs/MessageBoxFactoryZaf.h"

#include "toolkit/dialogs/MessageBoxZaf.h"

namespace tov {

std::unique_ptr<MessageBoxBase> MessageBoxFactoryZaf::create(lumo::imagecompo::InputableComponent* parent,
                                                             const std::u16string& text, std::int32_t flags) {
    return std::make_unique<MessageBoxZaf>(parent, text, flags);
}

std::unique_ptr<MessageBoxBase> MessageBoxFactoryZaf::create(const std::u16string& text, std::int32_t flags) {
    return create(parent_, text, flags);
}

}  // namespace tov
