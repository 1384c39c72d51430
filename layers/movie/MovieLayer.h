#pragma once
// A layer that shows the newest frame of a movie. Everything about playback
// is a numbered property after the image-layer base's 0 to 71, so the
// scenario opens, seeks, starts, loops and mixes a movie with the ordinary
// layer commands, animations and saved records, and the base places, fades,
// transforms and filters the picture.
//
//   72 SRC            the movie resource ("video": "file-avi" and "file-mpg"
//                     by path, "file-gar" by path and "arc-path", whose
//                     extension names the format); the same index again
//                     neither reopens nor rewinds
//   73 STATE          0 stopped, 1 paused, 2 running
//   74 CURR_POS       milliseconds
//   75 STOP_POS       milliseconds (the length until set)
//   76 RATE           the playback rate x 2048
//   77 LOOP_ENABLED, 78 LOOP_COUNT (negative: without end), 79 LOOP_BEGIN (ms)
//   80 AUDIO_VOLUME   the movie's own volume, 0 to 10000
//   81 AUDIO_BALANCE  -10000 (left) to 10000
//   82 AUDIO_CLASS    the audio class (0 to 39) whose chain scales the sound;
//                     any other value leaves the movie's own volume alone
//
// Written values wait until update, which takes them in a fixed order with
// STATE last, so one command or one loaded record can open a movie, seek it
// and start it. A source that cannot be opened leaves the layer without a
// movie; the index is still recorded and STATE reads 0.
//
// Saved record 'MovL': u32 tag, u32 version 0, properties 0 to 82 as the
// image-layer base writes them (SRC by resource name), the filter sequence.
//
// Main thread only; frames and the end of the movie arrive as queued messages.

#include <cstdint>
#include <memory>

#include "layers/image/ImageLayerBase.h"
#include "media/movie/MovieComponentImpl.h"

namespace tov {

class AudioManager;
class LayerManager;

class MovieLayer final : public ImageLayerBase, public lumo::movie::MovieComponentImpl {
public:
    static constexpr const char* kTypeName = "MovieLayer";
    enum Property : int {
        kSrc = 72,
        kState = 73,
        kCurrentPosition = 74,
        kStopPosition = 75,
        kRate = 76,
        kLoopEnabled = 77,
        kLoopCount = 78,
        kLoopBegin = 79,
        kAudioVolume = 80,
        kAudioBalance = 81,
        kAudioClass = 82,
    };
    static constexpr int kPropertyCount = 83;
    static constexpr double kRateUnit = 2048.0;
    using Values = LayerPropertyValues<kPropertyCount>;

    // The reader, the camera manager and the audio manager (null: no audio
    // classes) must outlive the layer. The movie's sound plays through mixer
    // (null: none).
    MovieLayer(const SecReader& resources, Camera3DManager* cameras, AudioManager* audio,
               std::shared_ptr<lumo::audio::Mixer> mixer, lumo::movie::MoviePacing pacing);

    const char* typeName() const override { return kTypeName; }
    void save(lumo::io::OutputStream& out) override;
    // Reads the record after its tag and version and updates once.
    void load(lumo::io::InputStream& in);
    const LayerPropertyInfo* propertyInfo(int index) const override;

    double getProperty(int index) override;
    void setProperty(int index, double value) override;
    void applyProperties() override;

    // True when index is the current source already; otherwise closes the
    // movie and opens the resource.
    bool setSource(std::int32_t index);
    // Passes the movie's loudness to the graph when it changed.
    void applyAudioVolume();
    // A new frame, or none.
    void setFrameImage(std::shared_ptr<lumo::image::ImageBRGB> image) override;

    std::int32_t source() const { return source_; }
    // -10000 for silence, else 2000 x log10(v / 10000) truncated, where v is
    // the movie's volume scaled by its audio class chain.
    std::int32_t graphVolume() const;

private:
    bool openSource(std::int32_t index);

    // 72 to 82; the base keeps 0 to 71.
    LayerPropertyValues<kPropertyCount, kSrc> moviePending_;
    std::int32_t source_ = -1;
    std::int32_t audioClass_ = 0;
    std::int32_t audioVolume_ = 10000;
    AudioManager* audio_;
};

class MovieLayerType final : public ManagedLayerType {
public:
    // All must outlive every layer the type makes; audio may be null, and so
    // may mixer (movies without sound).
    MovieLayerType(const SecReader& resources, Camera3DManager& cameras, AudioManager* audio,
                   std::shared_ptr<lumo::audio::Mixer> mixer,
                   lumo::movie::MoviePacing pacing = lumo::movie::MoviePacing::kRealTime)
        : resources_(resources), cameras_(cameras), audio_(audio), mixer_(std::move(mixer)), pacing_(pacing) {}

    std::shared_ptr<ManagedLayer> create() override;
    // A layer from a 'MovL' record; a foreign tag or version, a short record
    // or a resource name the scenario lacks throws lumo::io::IOFormatException.
    std::shared_ptr<ManagedLayer> createFromStream(lumo::io::InputStream& in) override;
    const char* typeName() const override { return MovieLayer::kTypeName; }

private:
    std::shared_ptr<MovieLayer> make() const;

    const SecReader& resources_;
    Camera3DManager& cameras_;
    AudioManager* audio_;
    std::shared_ptr<lumo::audio::Mixer> mixer_;
    lumo::movie::MoviePacing pacing_;
};

// A new movie layer under id, in place of a non-global layer there: the
// common properties the values lack take their defaults (depth minus the
// id), the values are applied and the layer is placed under the parent
// layer's component. Empty when the type is not registered or the id belongs
// to a global layer.
std::shared_ptr<MovieLayer> createMovieLayer(LayerManager& layers, std::int32_t id, std::int32_t parentId,
                                             const MovieLayer::Values& values);

}  // namespace tov
