#pragma once
// The player's setting "VisualEffect" over the graph commands' two effect
// flags: 0 skips every transition, 1 skips them while fast-forwarding, 2
// runs them anyway. It keeps no value of its own.

#include <cstdint>
#include <memory>

#include "engine/settings/SettingItemBases.h"

namespace tov {

class GraphCmdExecutor;

class SettingItemVisualEffect final : public SettingItemChoice {
public:
    enum Choice : std::int32_t { kSkipAlways = 0, kSkippable = 1, kNonSkippable = 2 };

    // Once the executor is gone the item reads 1 and ignores writes.
    explicit SettingItemVisualEffect(std::weak_ptr<GraphCmdExecutor> executor);
    std::int32_t getValue() const override;
    // Other values are ignored.
    void setValue(std::int32_t value) override;

private:
    std::weak_ptr<GraphCmdExecutor> executor_;
};

}  // namespace tov
