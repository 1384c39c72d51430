/*
 * Lowers FFmpeg's log level to fatal once per process, however many callers there are.
 */
#include "media/audio/FfmpegLog.h"

extern "C" {
#include <libavutil/log.h>
}

#include <mutex>

namespace lumo::audio {

void quietFfmpegLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

}  // namespace lumo::audio
