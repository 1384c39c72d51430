#pragma once
// Damaged sounds and movies are expected and the engine reports them its own
// way, so FFmpeg's own complaints are kept off standard error.

namespace lumo::audio {

// Idempotent and thread-safe.
void quietFfmpegLog();

}  // namespace lumo::audio
