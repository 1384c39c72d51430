#pragma once
// A layer that shows nothing and drives one channel of the audio manager:
// properties 24 to 28 are the channel, a play count, and the volume, pan and
// pitch of the sound on that channel, so the ordinary layer commands,
// property animations and saved records can restart, stop and fade a sound.
// The sound itself is put on the channel by the audio commands.
//
// PLAY_COUNT is a trigger: a newly written value of 1 or more plays the
// channel's sound again from its start, one below 1 stops it, the same value
// again does nothing.
//
// Saved record 'AuLy': u32 tag, u32 version 0, then properties 0 to 25 as
// 26 doubles. Volume, pan and pitch are saved with the channel's sound by the
// audio manager; the play count is restored without acting on it, so loading
// neither restarts nor stops the sound.

#include <cstdint>
#include <memory>

#include "layers/manager/LayerPropertyValues.h"
#include "layers/manager/ManagedLayer.h"
#include "screen/animation/AnimationTargetElement.h"

namespace tov {

class AudioManager;
class LayerManager;

class AudioLayer final : public lumo::animation::AnimationTargetElement, public ManagedLayer {
public:
    static constexpr const char* kTypeName = "AudioLayer";
    static constexpr int kPropertyCount = 29;
    static constexpr int kSavedPropertyCount = 26;
    enum Property : int { kAudioId = 24, kPlayCount = 25, kVolume = 26, kPan = 27, kPitch = 28 };
    using Values = LayerPropertyValues<kPropertyCount>;

    // The audio manager must outlive the layer.
    explicit AudioLayer(AudioManager& audio) : audio_(audio) {}

    const char* typeName() const override { return kTypeName; }
    lumo::imagecompo::Component* component() override { return nullptr; }
    lumo::animation::AnimationTargetElement* animationTarget() override { return this; }
    void save(lumo::io::OutputStream& out) override;
    const LayerPropertyInfo* propertyInfo(int index) const override;

    // Pending values before the update; after it the channel, the play count
    // and the channel's sound (0 without one). Every other index reads 0.
    double getProperty(int index) override;
    void setProperty(int index, double value) override { pending_.set(index, value); }
    bool update() override;
    // Takes the pending values in the order channel, volume, pan, pitch,
    // play count.
    void applyProperties();

    // Reads the record save wrote; false for another tag or version. A short
    // record throws lumo::io::IOFormatException.
    bool load(lumo::io::InputStream& in);

    std::int32_t channel() const { return channel_; }
    std::int32_t playCount() const { return playCount_; }

private:
    Values pending_;
    AudioManager& audio_;
    std::int32_t channel_ = 0;
    std::int32_t playCount_ = 0;
};

class AudioLayerType final : public ManagedLayerType {
public:
    explicit AudioLayerType(AudioManager& audio) : audio_(audio) {}

    std::shared_ptr<ManagedLayer> create() override;
    // Null for a record of another tag or version.
    std::shared_ptr<ManagedLayer> createFromStream(lumo::io::InputStream& in) override;
    const char* typeName() const override { return AudioLayer::kTypeName; }

private:
    AudioManager& audio_;
};

// A new audio layer under id, in place of a non-global layer there: the
// values are applied (a PLAY_COUNT among them acts at once), no defaults are
// added and no parent is given. Empty when the type is not registered or the
// id belongs to a global layer.
std::shared_ptr<AudioLayer> createAudioLayer(LayerManager& layers, std::int32_t id, const AudioLayer::Values& values);

}  // namespace tov
