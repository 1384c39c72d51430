/*
 * Maps the three-way choice onto the executor's two effect flags and reads it back from them, so
 * the item reflects flag changes made elsewhere.
 */
#include "layers/commands/SettingItemVisualEffect.h"

#include "layers/commands/GraphCmdExecutor.h"
#include "platform/i18n/TextDomain.h"

namespace tov {

SettingItemVisualEffect::SettingItemVisualEffect(std::weak_ptr<GraphCmdExecutor> executor)
    : SettingItemChoice(u"VisualEffect", {},
                        {lumo::i18n::translateW(u"VisualEffect:SkipAlways"),
                         lumo::i18n::translateW(u"VisualEffect:Skippable"),
                         lumo::i18n::translateW(u"VisualEffect:NonSkippable")}),
      executor_(std::move(executor)) {}

std::int32_t SettingItemVisualEffect::getValue() const {
    const std::shared_ptr<GraphCmdExecutor> executor = executor_.lock();
    if (!executor) return kSkippable;
    // Disabled effects read as 0 whatever the skippable flag holds, so writing 0 and reading back
    // gives 0.
    if (!executor->effectsEnabled()) return kSkipAlways;
    return executor->effectsSkippable() ? kSkippable : kNonSkippable;
}

void SettingItemVisualEffect::setValue(std::int32_t value) {
    const std::shared_ptr<GraphCmdExecutor> executor = executor_.lock();
    if (!executor) return;
    switch (value) {
        case kSkipAlways: executor->setEffectFlags(false, true); break;
        case kSkippable: executor->setEffectFlags(true, true); break;
        case kNonSkippable: executor->setEffectFlags(true, false); break;
        default: break;
    }
}

}  // namespace tov
