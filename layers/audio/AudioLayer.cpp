/*
 * Reads of properties 24 to 28 prefer values set since the last update and otherwise ask the audio
 * manager about the current channel. update and load hand the pending values to applyProperties,
 * which acts on them and clears them. The layer type builds layers either empty or from a record.
 */
#include "layers/audio/AudioLayer.h"

#include <array>

#include "layers/manager/LayerCreation.h"
#include "layers/manager/LayerPropertyInfo.h"
#include "layers/manager/LayerRecord.h"
#include "layers/manager/LayerValueConversions.h"
#include "media/manager/AudioManager.h"

namespace tov {
namespace {

constexpr std::string_view kTag = "AuLy";

using K = LayerPropertyInfo::ResourceKind;

// 24 to 28.
constexpr std::array<LayerPropertyInfo, 5> kAudioProperties{{
    {"AUDIO_ID", true, K::kNumber, 1},
    {"PLAY_COUNT", true, K::kNumber, 1},
    {"VOLUME", false, K::kNumber, 1},
    {"PAN", false, K::kNumber, 1},
    {"PITCH", false, K::kNumber, 1},
}};

}  // namespace

const LayerPropertyInfo* AudioLayer::propertyInfo(int index) const {
    // Example: kPitch (28) is entry 28 - 24 = 4; indexes below 24 go to the common table.
    if (index >= kAudioId && index < kPropertyCount)
        return &kAudioProperties[static_cast<std::size_t>(index - kAudioId)];
    return commonLayerPropertyInfo(index);
}

double AudioLayer::getProperty(int index) {
    if (const double* value = pending_.valuePointer(index)) return *value;
    switch (index) {
        case kAudioId: return channel_;
        case kPlayCount: return playCount_;
        case kVolume: return audio_.getVolume(channel_);
        case kPan: return audio_.getPan(channel_);
        case kPitch: return audio_.getPitch(channel_);
        default: return 0.0;
    }
}

bool AudioLayer::update() {
    applyProperties();
    return true;
}

void AudioLayer::applyProperties() {
    // The channel comes first, so the volume, pan and pitch below go to the sound of the new
    // channel.
    if (const double* id = pending_.valuePointer(kAudioId)) channel_ = floorToInt32(*id);
    const std::shared_ptr<Sound> sound = audio_.getSound(channel_);
    if (const double* value = pending_.valuePointer(kVolume)) {
        const std::int32_t volume = floorToInt32(*value);
        // Each value is set only when it differs from the sound's, and not at all when the channel
        // has no sound.
        if (sound && volume != sound->volume()) sound->setVolume(volume, 0);
    }
    if (const double* value = pending_.valuePointer(kPan)) {
        const std::int32_t pan = floorToInt32(*value);
        if (sound && pan != sound->pan()) sound->setPan(pan);
    }
    if (const double* value = pending_.valuePointer(kPitch)) {
        const std::int32_t pitch = floorToInt32(*value);
        if (sound && pitch != sound->pitch()) sound->setPitch(pitch);
    }
    if (const double* value = pending_.valuePointer(kPlayCount)) {
        const std::int32_t count = floorToInt32(*value);
        // Example: with playCount_ 1, writing 2 replays, writing 2 again does nothing, and writing
        // 0 stops the channel.
        if (count != playCount_) {
            if (count < 1) {
                audio_.stop(channel_, 0);
            } else {
                audio_.replay(channel_, true, false);
            }
        }
        playCount_ = count;
    }
    // After the clear, getProperty reads the live channel, count and sound again.
    pending_.clear();
}

void AudioLayer::save(lumo::io::OutputStream& out) { writePropertyRecord(out, kTag, kSavedPropertyCount, *this); }

bool AudioLayer::load(lumo::io::InputStream& in) {
    if (!readPropertyRecord(in, kTag, kSavedPropertyCount, *this)) return false;
    // The saved count is the one already acted on.
    if (const double* count = pending_.valuePointer(kPlayCount)) playCount_ = floorToInt32(*count);
    applyProperties();
    return true;
}

std::shared_ptr<ManagedLayer> AudioLayerType::create() { return std::make_shared<AudioLayer>(audio_); }

std::shared_ptr<ManagedLayer> AudioLayerType::createFromStream(lumo::io::InputStream& in) {
    auto layer = std::make_shared<AudioLayer>(audio_);
    return layer->load(in) ? layer : nullptr;
}

std::shared_ptr<AudioLayer> createAudioLayer(LayerManager& layers, std::int32_t id, const AudioLayer::Values& values) {
    return createLayerInPlace<AudioLayer>(layers, id, values);
}

}  // namespace tov
