/*
 * Finds the FFmpeg factory table once for the process: the one linked into the program when it is
 * there, otherwise the one in the loadable module, with a warning in the log on failure. The
 * factory functions forward through that table and return null without it.
 */
#include "media/ffmpeg/FfmpegModule.h"

#include <string>

#include "platform/core/LoadableModule.h"
#include "platform/i18n/TextDomain.h"
#include "platform/log/Log.h"

// Defined only where the readers are linked in; null in the game program.
extern "C" const lumo::media::FfmpegModule* velmarin_ffmpeg_module() __attribute__((weak));

namespace lumo::media {

namespace {

const FfmpegModule* loadModule() {
    // The address of a weak symbol that was never defined is null, so this test tells a linked-in
    // table from none.
    if (velmarin_ffmpeg_module) return velmarin_ffmpeg_module();
    std::string error;
    const FfmpegModule* module = core::openLoadableModuleTable<FfmpegModule>(kFfmpegModuleFile, kFfmpegModuleEntry, kFfmpegModuleVersion, error);
    if (!module) {
        log::write(log::kLevelWarning, u"%s (%s)",
                   i18n::translate("Movies and compressed sounds are off: their decoders could not be loaded."), error);
    }
    return module;
}

}  // namespace

const FfmpegModule* getFfmpegModule() {
    // A function-local static: loadModule runs only once, even across threads, so a failure logs
    // one warning and is not retried.
    static const FfmpegModule* const module = loadModule();
    return module;
}

std::unique_ptr<movie::MovieReader> createMovieReader(std::shared_ptr<movie::FfmpegMovieRenderer> renderer,
                                                      std::shared_ptr<movie::MovieEventQueue> events,
                                                      std::shared_ptr<audio::Mixer> mixer, movie::MoviePacing pacing) {
    const FfmpegModule* module = getFfmpegModule();
    if (!module) return nullptr;
    return module->createMovieReader(std::move(renderer), std::move(events), std::move(mixer), pacing);
}

std::unique_ptr<audio::CompressedWavReader> createCompressedWavReader() {
    const FfmpegModule* module = getFfmpegModule();
    return module ? module->createCompressedWavReader() : nullptr;
}

}  // namespace lumo::media
