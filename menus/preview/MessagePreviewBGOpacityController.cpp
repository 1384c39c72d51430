/*
 * Sets a text label's background opacity from an integer setting item. The constructor registers
 * as the item's observer and applies once, every change notification applies again, and the
 * destructor unregisters if the item still exists. The item is held weakly, so a dropped item only
 * stops the updates.
 */
#include "menus/preview/MessagePreviewBGOpacityController.h"


#include "engine/settings/SettingItemAnyInt.h"
#include "image/Rect.h"

namespace tov {

MessagePreviewBGOpacityController::MessagePreviewBGOpacityController(lumo::zaf::TextLabel& label,
                                                                     const std::shared_ptr<SettingItemAnyInt>& item,
                                                                     std::int32_t divisor)
    : label_(&label), item_(item), divisor_(divisor != 0 ? divisor : 1) {
    if (item) item->addObserver(this);
    apply();
}

MessagePreviewBGOpacityController::~MessagePreviewBGOpacityController() {
    // Locking the weak pointer skips unregistering when the item is already gone.
    if (const auto item = item_.lock()) item->removeObserver(this);
}

void MessagePreviewBGOpacityController::onSettingItemChanged(SettingItemObservable*) { apply(); }

void MessagePreviewBGOpacityController::apply() {
    const auto item = item_.lock();
    if (!item || !label_) return;
    // In 64 bits: a large value or a small divisor cannot wrap; the label
    // clamps to 0..255.
    const std::int64_t opacity = std::int64_t{item->getValue()} * 255 / divisor_;
    // For example, value 50 with divisor 100 gives 12750 / 100 = 127 after integer division; the
    // 64-bit result is then narrowed to 32 bits for the label.
    label_->setBackgroundOpacity(lumo::saturateToInt32(opacity));
    label_->invalidate();
}

}  // namespace tov
