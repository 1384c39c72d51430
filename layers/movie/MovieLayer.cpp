/*
 * Implements the movie layer's properties 72 to 82, its saved record and its layer type. A write
 * to a movie property only goes into moviePending_. A read returns that pending value until
 * applyProperties runs, and the live movie state otherwise. applyProperties pushes the pending
 * values to the graph, clears them and then runs the image base's update. save writes tag,
 * version, properties and filters. createFromStream checks tag and version, then load reads the
 * rest and updates once. Indexes below 72 pass straight to ImageLayerBase.
 */
#include "layers/movie/MovieLayer.h"

#include <array>

#include "layers/manager/LayerCreation.h"
#include "layers/manager/LayerPropertyInfo.h"
#include "layers/manager/LayerValueConversions.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/exec/ContextHolder.h"

namespace tov {
namespace {

// createFromStream rejects a record whose tag differs or whose version is not kVersion.
constexpr std::string_view kTag = "MovL";
constexpr std::uint32_t kVersion = 0;

using K = LayerPropertyInfo::ResourceKind;

// 72 to 82.
constexpr std::array<LayerPropertyInfo, 11> kMovieProperties{{
    {"SRC", true, K::kMovie, 1},
    {"STATE", true, K::kNumber, 1},
    {"CURR_POS", false, K::kNumber, 1},
    {"STOP_POS", false, K::kNumber, 1},
    {"RATE", false, K::kNumber, 1},
    {"LOOP_ENABLED", true, K::kNumber, 1},
    {"LOOP_COUNT", true, K::kNumber, 1},
    {"LOOP_BEGIN", false, K::kNumber, 1},
    {"AUDIO_VOLUME", false, K::kNumber, 1},
    {"AUDIO_BALANCE", false, K::kNumber, 1},
    {"AUDIO_CLASS", true, K::kNumber, 1},
}};

bool isMovieProperty(int index) { return index >= MovieLayer::kSrc && index < MovieLayer::kPropertyCount; }
std::size_t slot(int index) { return static_cast<std::size_t>(index - MovieLayer::kSrc); }

}  // namespace

MovieLayer::MovieLayer(const SecReader& resources, Camera3DManager* cameras, AudioManager* audio,
                       std::shared_ptr<lumo::audio::Mixer> mixer, lumo::movie::MoviePacing pacing)
    : ImageLayerBase(resources, cameras), MovieComponentImpl(std::move(mixer), nullptr, pacing), audio_(audio) {}

const LayerPropertyInfo* MovieLayer::propertyInfo(int index) const {
    if (isMovieProperty(index)) return &kMovieProperties[slot(index)];
    return ImageLayerBase::propertyInfo(index);
}

double MovieLayer::getProperty(int index) {
    if (!isMovieProperty(index)) return ImageLayerBase::getProperty(index);
    // A value written but not yet applied shadows the live one, so a read right after a write
    // returns what was written.
    if (const double* value = moviePending_.valuePointer(index)) return *value;
    lumo::movie::MemoryVideoGraph& movie = graph();
    switch (index) {
        case kSrc: return source_;
        case kState: return getPlayState();
        case kCurrentPosition: return getPosition();
        case kStopPosition: return getStopPosition();
        case kRate: {
            // If getRate fails, the rate reads as 1.0. Either way it is scaled and truncated, so
            // 1.0 reads 2048 and 1.5 reads 3072.
            double rate = 1.0;
            if (!movie.getRate(&rate)) rate = 1.0;
            return truncateToInt32(rate * kRateUnit);
        }
        case kLoopEnabled: return movie.getLoop() ? 1.0 : 0.0;
        case kLoopCount: return movie.getLoopCount();
        case kLoopBegin: return movie.getLoopStart();
        case kAudioVolume: return audioVolume_;
        case kAudioBalance: return movie.getBalance();
        // Only kAudioClass reaches here, since isMovieProperty already bounds index to 72 to 82.
        default: return audioClass_;
    }
}

void MovieLayer::setProperty(int index, double value) {
    if (!isMovieProperty(index)) {
        ImageLayerBase::setProperty(index, value);
        return;
    }
    // Nothing reaches the movie until applyProperties.
    moviePending_.set(index, value);
}

void MovieLayer::applyProperties() {
    lumo::movie::MemoryVideoGraph& movie = graph();
    // Pending values are floored to int32, so 2.7 becomes 2 and -0.5 becomes -1. An index with no
    // pending value yields nullopt and is skipped.
    const auto integer = [this](int index) -> std::optional<std::int32_t> {
        if (const double* value = moviePending_.valuePointer(index)) return floorToInt32(*value);
        return std::nullopt;
    };
    // The source goes first so every later setting lands on the newly opened movie. The volume is
    // pushed again because the graph was reopened.
    if (const auto src = integer(kSrc)) {
        setSource(*src);
        applyAudioVolume();
    }
    // Seeking, rate and balance need an open movie.
    const bool open = movie.isOpened();
    if (const auto ms = integer(kCurrentPosition); ms && open)
        movie.setCurrentPosition(lumo::movie::MemoryVideoGraph::toMediaTime(*ms));
    if (const auto ms = integer(kStopPosition); ms && open)
        movie.setStopPosition(lumo::movie::MemoryVideoGraph::toMediaTime(*ms));
    // The rate uses the unfloored value divided by 2048, so 3072 becomes 1.5.
    if (const double* rate = moviePending_.valuePointer(kRate); rate && open) movie.setRate(*rate / kRateUnit);
    if (const double* loop = moviePending_.valuePointer(kLoopEnabled)) movie.setLoop(toFlag(*loop));
    if (const auto count = integer(kLoopCount)) movie.setLoopCount(*count);
    if (const auto begin = integer(kLoopBegin)) movie.setLoopStart(*begin);
    // applyAudioVolume reaches the graph only when the combined volume actually changed.
    if (const auto volume = integer(kAudioVolume)) {
        audioVolume_ = *volume;
        applyAudioVolume();
    }
    if (const auto balance = integer(kAudioBalance); balance && open) movie.setBalance(*balance);
    if (const auto audioClass = integer(kAudioClass)) {
        audioClass_ = *audioClass;
        applyAudioVolume();
    }
    // 2 runs and 1 pauses. Any other value, negative or above 2 included, stops the movie and
    // drops its queued frames.
    if (const auto state = integer(kState)) {
        if (*state == 2) {
            movie.run();
        } else if (*state == 1) {
            movie.pause();
        } else {
            movie.stop();
            if (lumo::movie::FfmpegMovieRenderer* renderer = movie.renderer()) renderer->clearFrames();
        }
    }
    // Clearing first makes later reads return live state. The base then applies its own pending
    // values for 0 to 71.
    moviePending_.clear();
    ImageLayerBase::applyProperties();
}

void MovieLayer::setFrameImage(std::shared_ptr<lumo::image::ImageBRGB> image) {
    // The image is replaced only when a different one arrives, but the layer is refreshed on every
    // frame.
    if (image != sourceImage()) setSourceImage(std::move(image));
    refreshImage();
    // Re-checked on each frame, so a change to the audio class settings reaches a playing movie
    // without any property write.
    applyAudioVolume();
}

void MovieLayer::save(lumo::io::OutputStream& out) {
    writeRecordTag(out, kTag);
    lumo::io::writeUInt32(out, kVersion);
    // This writes properties 0 to 82 in one run, the base's and the movie's together.
    writeProperties(out, kPropertyCount);
    writeFilters(out);
}

void MovieLayer::load(lumo::io::InputStream& in) {
    // The tag and version must already have been consumed, as createFromStream does.
    readProperties(in, kPropertyCount);
    readFilters(in);
    applyProperties();
}

// create and createFromStream both build the layer here, with the same resources, cameras, audio
// manager, mixer and pacing.
std::shared_ptr<MovieLayer> MovieLayerType::make() const {
    return createImageBasedLayer<MovieLayer>(resources_, &cameras_, audio_, mixer_, pacing_);
}

std::shared_ptr<ManagedLayer> MovieLayerType::create() { return make(); }

std::shared_ptr<ManagedLayer> MovieLayerType::createFromStream(lumo::io::InputStream& in) {
    if (!readRecordTag(in, kTag) || lumo::io::readUInt32(in) != kVersion) lumo::io::throwIOFormatException();
    // The layer is made only after the tag and version pass.
    std::shared_ptr<MovieLayer> layer = make();
    layer->load(in);
    return layer;
}

std::shared_ptr<MovieLayer> createMovieLayer(LayerManager& layers, std::int32_t id, std::int32_t parentId,
                                             const MovieLayer::Values& values) {
    return createVisibleLayerInPlace<MovieLayer>(layers, id, parentId, values);
}

}  // namespace tov
