#pragma once
// Setting items of the audio classes: whether a class sounds and its volume.
// Both are named after the class number ("AudioClass12Enabled",
// "AudioClass12Volume") and titled with the class name. A number outside
// 0..39 names no class: such an item reads its fallback and ignores writes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/settings/SettingItemBases.h"
#include "media/manager/AudioManager.h"

namespace tov {

class SettingItemAudioEnabled final : public SettingItemBool {
public:
    SettingItemAudioEnabled(std::shared_ptr<AudioManager> manager, std::int32_t classNumber,
                            const std::u16string& className);
    // On for a number that names no class.
    bool getBool() const override;
    void setBool(bool on) override;
    // Also remembered by the class as its setting default.
    void setDefaultValue(std::int32_t value) override;

private:
    std::shared_ptr<AudioManager> manager_;
    std::int32_t classNumber_;
};

class SettingItemAudioVolume final : public SettingItemIntLinear {
public:
    SettingItemAudioVolume(std::shared_ptr<AudioManager> manager, std::int32_t classNumber,
                           const std::u16string& className);
    // The class's own volume (not scaled by its parents), full for a number
    // that names no class.
    std::int32_t getValue() const override;
    // Clamped to 0..10000.
    void setValue(std::int32_t value) override;
    // Also remembered by the class as its setting default.
    void setDefaultValue(std::int32_t value) override;

private:
    std::shared_ptr<AudioManager> manager_;
    std::int32_t classNumber_;
};

// The two items of one class in registration order (enabled, then volume);
// none for a number of 40 or more or an empty name.
std::vector<std::shared_ptr<SettingItem>> makeAudioClassSettingItems(std::shared_ptr<AudioManager> manager,
                                                                     std::int32_t classNumber,
                                                                     const std::u16string& className);

}  // namespace tov
