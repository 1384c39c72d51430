/*
 * Binds the enabled switch and the volume of one audio class to the manager's class record, which
 * is looked up by number on every call rather than kept. With no manager or no class for the
 * number, reads give on and full volume and writes are dropped. Setting a default also writes the
 * class's setting default fields. A volume change goes through the manager, while the enabled
 * switch writes the field and then asks the manager to update sounds.
 */
#include "engine/settings/SettingItemsAudio.h"

#include <string>

#include "platform/i18n/TextDomain.h"

namespace tov {
namespace {

std::u16string classItemId(std::int32_t classNumber, const char16_t* suffix) {
    std::u16string id = u"AudioClass";
    // Widens each decimal digit, so number 12 gives u"AudioClass12" plus the suffix; the digits
    // are ASCII, so the cast keeps them.
    for (char c : std::to_string(classNumber)) id.push_back(static_cast<char16_t>(c));
    return id + suffix;
}

std::u16string classItemTitle(const std::u16string& className, const char16_t* what) {
    // Only the suffix is translated; the class name is prepended as given.
    return className + lumo::i18n::translateW(what);
}

AudioManager::AudioClass* classOf(AudioManager* manager, std::int32_t classNumber) {
    return manager ? manager->audioClass(classNumber) : nullptr;
}

}  // namespace

SettingItemAudioEnabled::SettingItemAudioEnabled(std::shared_ptr<AudioManager> manager, std::int32_t classNumber,
                                                 const std::u16string& className)
    : SettingItemBool(classItemId(classNumber, u"Enabled"), classItemTitle(className, u"Enabled")),
      manager_(std::move(manager)),
      classNumber_(classNumber) {}

bool SettingItemAudioEnabled::getBool() const {
    const AudioManager::AudioClass* audioClass = classOf(manager_.get(), classNumber_);
    return !audioClass || audioClass->enabled;
}

void SettingItemAudioEnabled::setBool(bool on) {
    AudioManager::AudioClass* audioClass = classOf(manager_.get(), classNumber_);
    if (!audioClass) return;
    audioClass->enabled = on;
    // manager_ is non-null here, because classOf found a class through it.
    manager_->updateSounds();
}

void SettingItemAudioEnabled::setDefaultValue(std::int32_t value) {
    // The base keeps the integer for the settings window; the class gets a bool in which any
    // nonzero value means on.
    SettingItemBool::setDefaultValue(value);
    if (AudioManager::AudioClass* audioClass = classOf(manager_.get(), classNumber_))
        audioClass->settingEnabled = value != 0;
}

SettingItemAudioVolume::SettingItemAudioVolume(std::shared_ptr<AudioManager> manager, std::int32_t classNumber,
                                               const std::u16string& className)
    : SettingItemIntLinear(classItemId(classNumber, u"Volume"), classItemTitle(className, u"Volume")),
      manager_(std::move(manager)),
      classNumber_(classNumber) {
    minValue_ = 0;
    maxValue_ = AudioManager::kMaxVolume;
    minCaption_ = lumo::i18n::translateW(u"Small");
    maxCaption_ = lumo::i18n::translateW(u"Big");
}

std::int32_t SettingItemAudioVolume::getValue() const {
    const AudioManager::AudioClass* audioClass = classOf(manager_.get(), classNumber_);
    // Clamped on read as well, so a volume set elsewhere still shows within the slider's
    // 0..kMaxVolume.
    return audioClass ? AudioManager::clampVolume(audioClass->volume) : AudioManager::kMaxVolume;
}

void SettingItemAudioVolume::setValue(std::int32_t value) {
    if (!classOf(manager_.get(), classNumber_)) return;
    manager_->setClassVolume(classNumber_, AudioManager::clampVolume(value));
}

void SettingItemAudioVolume::setDefaultValue(std::int32_t value) {
    SettingItemIntLinear::setDefaultValue(value);
    if (AudioManager::AudioClass* audioClass = classOf(manager_.get(), classNumber_))
        audioClass->settingVolume = AudioManager::clampVolume(value);
}

std::vector<std::shared_ptr<SettingItem>> makeAudioClassSettingItems(std::shared_ptr<AudioManager> manager,
                                                                     std::int32_t classNumber,
                                                                     const std::u16string& className) {
    // Negative numbers pass this check; their items find no class and fall back.
    if (classNumber >= AudioManager::kClassCount || className.empty()) return {};
    return {std::make_shared<SettingItemAudioEnabled>(manager, classNumber, className),
            std::make_shared<SettingItemAudioVolume>(manager, classNumber, className)};
}

}  // namespace tov
