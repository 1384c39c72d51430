// Where a movie layer's movie comes from, and how loud it plays.

#include <algorithm>

#include "layers/movie/MovieLayer.h"
#include "media/manager/AudioManager.h"
#include "media/player/AudioPlayer.h"
#include "platform/archive/GarEntry.h"
#include "scenario/file/ResourceEntry.h"
#include "scenario/file/SecReader.h"

namespace tov {

bool MovieLayer::setSource(std::int32_t index) {
    // A repeated index returns true without touching the movie. This holds even when the earlier
    // open failed, because source_ is recorded before opening.
    if (index == source_) return true;
    lumo::movie::MemoryVideoGraph& movie = graph();
    // The old movie is stopped, its frames dropped and the graph closed before anything new is
    // opened.
    movie.stop();
    if (lumo::movie::FfmpegMovieRenderer* renderer = movie.renderer()) renderer->clearFrames();
    close();
    source_ = index;
    return openSource(index);
}

bool MovieLayer::openSource(std::int32_t index) {
    // -1 means no source. The graph was closed above, so the layer is left without a movie.
    if (index == -1) return false;
    const ResourceEntry* resource = resources().getResource(index);
    if (!resource || !resource->kind.equals("video")) return false;
    // "file-avi" and "file-mpg" open the file by path. "file-gar" opens a byte range inside the
    // archive at that path.
    const bool file = resource->source.equals("file-avi") || resource->source.equals("file-mpg");
    if (!file && !resource->source.equals("file-gar")) return false;
    const std::optional<std::u16string> path = resource->findReadableFile(resources());
    if (!path || path->empty()) return false;
    if (file) {
        close();
        return graph().openFile(*path);
    }
    const std::optional<std::string> entry = resource->findArcPath();
    if (!entry) return false;
    // An entry with no dot has no extension to name the format, so it is rejected.
    const std::size_t dot = entry->rfind('.');
    if (dot == std::string::npos) return false;
    const lumo::io::GarEntryLocation location = lumo::io::findGarEntryLocation(*path, *entry);
    if (location.path.empty()) return false;
    // The extension is plain ASCII wherever it names a format.
    const std::u16string format(entry->begin() + static_cast<std::ptrdiff_t>(dot) + 1, entry->end());
    close();
    return graph().openFileRange(location.path, location.position, location.size, format);
}

std::int32_t MovieLayer::graphVolume() const {
    std::int32_t volume = 0;
    // With an audio manager and a valid class, the class volume scales the movie's own volume, and
    // a disabled class gives 0 (silence). Otherwise the movie's own volume is used alone. The
    // product is taken in 64 bits before dividing.
    if (audio_ && AudioManager::isClassIndex(audioClass_)) {
        if (audio_->isClassEnabled(audioClass_))
            volume = static_cast<std::int32_t>(std::int64_t{audio_->classVolume(audioClass_)} * audioVolume_ /
                                               AudioManager::kMaxVolume);
    } else {
        volume = audioVolume_;
    }
    // The result is clamped to 0..kMaxVolume before conversion.
    return volumeToDecibels(std::clamp(volume, 0, AudioManager::kMaxVolume));
}

void MovieLayer::applyAudioVolume() {
    const std::int32_t volume = graphVolume();
    lumo::movie::MemoryVideoGraph& movie = graph();
    // The graph is written only on change, so calling this on every frame costs one comparison.
    if (volume != movie.getVolume()) movie.setVolume(volume);
}

}  // namespace tov
