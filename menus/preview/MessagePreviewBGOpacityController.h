#pragma once
// Keeps the message preview's background as opaque as an integer setting
// says: the item's value times 255 over the divisor (the value meaning fully
// opaque), set again at every change of the item.

#include <cstdint>
#include <memory>

#include "engine/settings/SettingItemObservable.h"
#include "screen/compo/ComponentRef.h"
#include "toolkit/widgets/TextLabel.h"

namespace tov {

class SettingItemAnyInt;

class MessagePreviewBGOpacityController : public SettingItemObserver {
public:
    // A divisor of 0 counts as 1.
    MessagePreviewBGOpacityController(lumo::zaf::TextLabel& label, const std::shared_ptr<SettingItemAnyInt>& item,
                                      std::int32_t divisor);
    ~MessagePreviewBGOpacityController() override;
    MessagePreviewBGOpacityController(const MessagePreviewBGOpacityController&) = delete;
    MessagePreviewBGOpacityController& operator=(const MessagePreviewBGOpacityController&) = delete;

    void onSettingItemChanged(SettingItemObservable* item) override;
    void apply();

    std::int32_t getDivisor() const { return divisor_; }

private:
    lumo::imagecompo::ComponentRef<lumo::zaf::TextLabel> label_;
    std::weak_ptr<SettingItemAnyInt> item_;
    std::int32_t divisor_;
};

}  // namespace tov
