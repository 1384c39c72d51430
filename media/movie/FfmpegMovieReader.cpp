#include "media/movie/FfmpegMovieReader.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "image/Image.h"
#include "media/movie/FfmpegMovieReaderImpl.h"
#include "platform/core/Clock.h"

namespace lumo::movie {

namespace {

// Pictures decoded ahead of their time, and sound (in frames) ahead of the
// mixer; beyond the cap sound is dropped rather than held (a file whose sound
// lies far from its picture).
constexpr std::size_t kVideoAhead = 4;
constexpr std::size_t kVideoPacketBudget = 32 * 1024 * 1024;
constexpr std::uint64_t kAudioAhead = MovieAudioVoice::kRate / 2;
constexpr std::uint64_t kAudioCap = MovieAudioVoice::kRate * 8;
// Movie times stay within this, so that sums of two never overflow.
constexpr std::int64_t kTimeLimit = std::int64_t{1} << 61;
// How far before its target a seek lands in the container. Some demuxers
// (MPEG program streams among them) find a byte position by timestamp that
// lies inside the target's group of pictures, so decoding would only start
// at the next key frame; landing earlier and dropping what comes before the
// target starts at the target's own frame.
constexpr std::int64_t kSeekLead = 2 * FfmpegMovieReader::kUnitsPerSecond;
// Sound left in the ring below which silence is added: about one period of the device.
constexpr std::uint32_t kStarved = 1024;
// The longest sleep while running with sound, which must be written before
// the ring runs dry, or with no frame to wait for.
constexpr std::int64_t kMaxSleepNs = 5000000;
// The longest sleep towards the next frame of a movie without sound.
constexpr std::int64_t kMaxSilentSleepNs = 1000000000;
// The sound clock is followed once it strays this far from the monotonic one.
constexpr std::int64_t kClockTolerance = FfmpegMovieReader::kUnitsPerSecond / 50;
// The fastest sound a movie may carry: no device plays faster. A damaged
// header may claim hundreds of megahertz, for which the resampler would take
// seconds to build its filter before the movie fails on what follows.
constexpr int kFastestSoundRate = 384000;

}  // namespace

FfmpegMovieReader::Impl::Impl(std::shared_ptr<FfmpegMovieRenderer> renderer_, std::shared_ptr<MovieEventQueue> events_,
                              std::shared_ptr<audio::Mixer> mixer_, MoviePacing pacing_)
    : renderer(std::move(renderer_)), events(std::move(events_)), mixer(std::move(mixer_)), pacing(pacing_) {}

FfmpegMovieReader::Impl::~Impl() {
    {
        std::lock_guard guard(lock);
        quit = true;
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
    closeAll();
}

void FfmpegMovieReader::Impl::workerLoop() {
    std::unique_lock guard(lock);
    while (!quit) {
        const bool hasCommands = changed;
        const Commands next = requested;
        changed = false;
        requested.seek = false;
        guard.unlock();
        if (hasCommands) apply(next);
        std::int64_t wait = -1;
        const bool moved = step(wait);
        guard.lock();
        if (moved || changed || quit) continue;
        if (wait < 0) wake.wait(guard, [this] { return changed || quit; });
        else wake.wait_for(guard, std::chrono::nanoseconds(wait), [this] { return changed || quit; });
    }
}

void FfmpegMovieReader::Impl::apply(const Commands& next) {
    if (next.seek) doSeek(next.seekTime);
    if (next.rate != current.rate) {
        freezeClock();
        current.rate = next.rate;
        if (voice) voice->setRate(next.rate);
    }
    if (voice && (next.volume != current.volume || next.balance != current.balance)) {
        voice->setVolume(next.volume);
        voice->setBalance(next.balance);
    }
    current.volume = next.volume;
    current.balance = next.balance;
    current.stopTime = next.stopTime;
    if (next.target != current.target) {
        freezeClock();
        current.target = next.target;
        if (current.target == MoviePlayState::kRunning) {
            startPlaying();
        } else if (voice) {
            voice->pause();
        }
    }
}

std::int64_t FfmpegMovieReader::Impl::toUnits(std::int64_t pts, AVRational base) const {
    const AVRational units{1, static_cast<int>(kUnitsPerSecond)};
    // Timestamps come from the file: any value, kept within limits where sums stay exact.
    const std::int64_t time = std::clamp<std::int64_t>(av_rescale_q(pts, base, units), -kTimeLimit, kTimeLimit);
    const std::int64_t start = std::clamp<std::int64_t>(av_rescale_q(startTime, AV_TIME_BASE_Q, units), -kTimeLimit,
                                                        kTimeLimit);
    return std::clamp<std::int64_t>(time - start, -kTimeLimit, kTimeLimit);
}

std::int64_t FfmpegMovieReader::Impl::clockNow() {
    if (current.target != MoviePlayState::kRunning) return clockBase;
    const std::uint64_t nowNs = core::getCurrentTimeNs();
    const double elapsed = static_cast<double>(nowNs - clockBaseNs) / 100.0 * current.rate;
    const std::int64_t monotonic = clockBase + static_cast<std::int64_t>(elapsed);
    if (voice) {
        if (const auto sound = voice->time()) {
            const std::int64_t heard = av_rescale(*sound, kUnitsPerSecond, MovieAudioVoice::kRate);
            if (std::llabs(heard - monotonic) > kClockTolerance) {
                clockBase = heard;
                clockBaseNs = nowNs;
                return heard;
            }
        }
    }
    return monotonic;
}

void FfmpegMovieReader::Impl::freezeClock() {
    clockBase = clockNow();
    clockBaseNs = core::getCurrentTimeNs();
}

void FfmpegMovieReader::Impl::startPlaying() {
    // Pictures and sound to start on: the clock starts once the first frames
    // are at hand, and the device never meets an empty ring.
    while (!finished && feed()) {
    }
    if (voice) {
        fillAudio();
        voice->play();
    }
    clockBaseNs = core::getCurrentTimeNs();
}

bool FfmpegMovieReader::Impl::step(std::int64_t& wait) {
    if (finished || current.target == MoviePlayState::kStopped) return false;
    if (voice) voice->update();

    bool moved = feed();
    if (finished) return true;
    if (voice) fillAudio();

    const std::int64_t now = clockNow();
    if (current.target == MoviePlayState::kRunning) publicPosition = std::min(now, publicStop.load());
    if (present(now, wait)) moved = true;

    // Paced, the movie ends when its last frame's time is over and its
    // sound has been heard.
    const bool paced = pacing != MoviePacing::kFreeRun;
    const bool soundDone = !voice || !paced || (audioQueue.empty() && voice->drained());
    const bool pictureDone = videoQueue.empty() && (!paced || now >= std::min(endTime, current.stopTime));
    if (flushed && pictureDone && soundDone && current.target == MoviePlayState::kRunning) {
        finished = true;
        events->post(GraphEvent::kComplete, 0);
        return true;
    }
    // Without sound the worker sleeps until its next frame is due.
    if (!moved && current.target == MoviePlayState::kRunning)
        wait = wait < 0 ? kMaxSleepNs : std::min(wait, voice ? kMaxSleepNs : kMaxSilentSleepNs);
    return moved;
}

bool FfmpegMovieReader::Impl::feed() {
    if (video && videoQueue.size() < kVideoAhead && !videoPackets.empty()) {
        AVPacket* next = videoPackets.front();
        videoPackets.pop_front();
        videoPacketBytes -= static_cast<std::size_t>(next->size);
        const bool ok = decode(video, next);
        av_packet_free(&next);
        if (!ok) fail();
        return true;
    }
    if (!demuxDone && wantsPackets()) {
        readPacket();
        return true;
    }
    if (demuxDone && videoPackets.empty() && !flushed) {
        flushed = true;
        if ((video && !decode(video, nullptr)) || (audio && !decode(audio, nullptr))) fail();
        return true;
    }
    return false;
}

bool FfmpegMovieReader::Impl::wantsPackets() const {
    // Pictures are decoded only a few ahead; their packets may run further
    // ahead, as far as the sound needs (a container may store a picture well
    // before the sound of its time), within a budget of bytes.
    if (video && videoQueue.size() < kVideoAhead && videoPackets.empty()) return true;
    return audio && audioQueued < kAudioAhead && videoPacketBytes < kVideoPacketBudget;
}

void FfmpegMovieReader::Impl::readPacket() {
    const int result = av_read_frame(format, packet);
    if (result == AVERROR_EOF || (result < 0 && avio_feof(io) && !streamFailed)) {
        demuxDone = true;
        return;
    }
    if (result < 0) {
        fail();
        return;
    }
    if (packet->stream_index == videoIndex && video) {
        AVPacket* held = av_packet_alloc();
        if (!held) {
            av_packet_unref(packet);
            fail();
            return;
        }
        av_packet_move_ref(held, packet);
        videoPacketBytes += static_cast<std::size_t>(held->size);
        videoPackets.push_back(held);
        return;
    }
    bool ok = true;
    if (packet->stream_index == audioIndex && audio) ok = decode(audio, packet);
    av_packet_unref(packet);
    if (!ok) fail();
}

bool FfmpegMovieReader::Impl::decode(AVCodecContext* codec, const AVPacket* input) {
    for (;;) {
        const int sent = avcodec_send_packet(codec, input);
        if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_EOF) return false;
        if (!(codec == video ? receiveVideo() : receiveAudio())) return false;
        if (sent != AVERROR(EAGAIN)) return true;
    }
}

bool FfmpegMovieReader::Impl::receiveVideo() {
    for (;;) {
        const int got = avcodec_receive_frame(video, frame);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
        if (got < 0) return false;
        const int width = frame->width;
        const int height = frame->height;
        if (width <= 0 || height <= 0 || !image::isImageSizeAllowed(width, height)) return false;
        const FfmpegMovieRenderer::Format layout = renderer->format();
        if (layout.width != width || layout.height != height) {
            if (!renderer->setFormat(width, height, false)) return false;
        }
        VideoFrame decoded;
        const std::int64_t pts = frame->best_effort_timestamp;
        decoded.time = pts != AV_NOPTS_VALUE ? toUnits(pts, format->streams[videoIndex]->time_base)
                                             : lastVideoTime + std::max<std::int64_t>(frameUnits, 1);
        lastVideoTime = decoded.time;
        if (decoded.time + std::max<std::int64_t>(frameUnits, 1) / 2 < seekFloor) {
            av_frame_unref(frame);
            continue;
        }
        if (frame->format == AV_PIX_FMT_BGR24) {
            // Already our picture: keep a reference and copy it when its time comes.
            decoded.picture = av_frame_clone(frame);
            if (!decoded.picture) return false;
        } else {
            decoded.sample = renderer->acquireBuffer();
            if (!decoded.sample) {
                av_frame_unref(frame);
                continue;
            }
            scaler = sws_getCachedContext(scaler, width, height, static_cast<AVPixelFormat>(frame->format), width,
                                          height, AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr, nullptr, nullptr);
            if (!scaler) return false;
            std::uint8_t* planes[4] = {decoded.sample->data(), nullptr, nullptr, nullptr};
            int strides[4] = {renderer->format().stride, 0, 0, 0};
            if (sws_scale(scaler, frame->data, frame->linesize, 0, height, planes, strides) != height) return false;
        }
        av_frame_unref(frame);
        videoQueue.push_back(std::move(decoded));
    }
}

bool FfmpegMovieReader::Impl::receiveAudio() {
    for (;;) {
        const int got = avcodec_receive_frame(audio, frame);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
        if (got < 0) return false;
        // A stream may change its layout; the resampler must read what the frame holds.
        if (resampler && (frame->format != resamplerInput.format || frame->sample_rate != resamplerInput.rate ||
                          av_channel_layout_compare(&frame->ch_layout, &resamplerInput.layout) != 0)) {
            swr_free(&resampler);
        }
        if (!resampler) {
            if (frame->sample_rate <= 0 || frame->sample_rate > kFastestSoundRate) return false;
            av_channel_layout_uninit(&resamplerInput.layout);
            if (av_channel_layout_copy(&resamplerInput.layout, &frame->ch_layout) < 0) return false;
            resamplerInput.format = frame->format;
            resamplerInput.rate = frame->sample_rate;
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, MovieAudioVoice::kRate,
                                    &frame->ch_layout, static_cast<AVSampleFormat>(frame->format),
                                    frame->sample_rate, 0, nullptr) < 0 ||
                swr_init(resampler) < 0) {
                return false;
            }
        }
        const int capacity = swr_get_out_samples(resampler, frame->nb_samples);
        if (capacity < 0) return false;
        resampled.resize(static_cast<std::size_t>(capacity) * 2 + 2);
        std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(resampled.data())};
        int converted =
            swr_convert(resampler, out, capacity, const_cast<const std::uint8_t**>(frame->extended_data),
                        frame->nb_samples);
        const std::int64_t pts = frame->best_effort_timestamp;
        const AVRational base = format->streams[audioIndex]->time_base;
        av_frame_unref(frame);
        if (converted < 0) return false;
        if (converted == 0) continue;
        AudioChunk chunk;
        chunk.time = pts != AV_NOPTS_VALUE
                         ? av_rescale(toUnits(pts, base), MovieAudioVoice::kRate, kUnitsPerSecond)
                         : nextAudioTime.value_or(0);
        nextAudioTime = chunk.time + converted;
        // Sound before a seek's target is cut off.
        if (seekFloor != INT64_MIN) {
            const std::int64_t floor = av_rescale(seekFloor, MovieAudioVoice::kRate, kUnitsPerSecond);
            if (chunk.time + converted <= floor) continue;
            const std::int64_t skip = std::max<std::int64_t>(floor - chunk.time, 0);
            std::copy(resampled.begin() + static_cast<std::ptrdiff_t>(skip) * 2,
                      resampled.begin() + static_cast<std::ptrdiff_t>(converted) * 2, resampled.begin());
            chunk.time += skip;
            converted -= static_cast<int>(skip);
        }
        const std::int64_t stop = av_rescale(current.stopTime, MovieAudioVoice::kRate, kUnitsPerSecond);
        if (current.stopTime != INT64_MAX && chunk.time >= stop) continue;
        chunk.samples.assign(resampled.begin(), resampled.begin() + static_cast<std::ptrdiff_t>(converted) * 2);
        audioQueued += static_cast<std::uint64_t>(converted);
        audioQueue.push_back(std::move(chunk));
        while (audioQueued > kAudioCap) {
            audioQueued -= audioQueue.front().samples.size() / 2 - audioQueue.front().offset;
            audioQueue.pop_front();
        }
    }
}

void FfmpegMovieReader::Impl::fillAudio() {
    while (!audioQueue.empty() && voice->room() > 0) {
        AudioChunk& chunk = audioQueue.front();
        const auto left = static_cast<std::uint32_t>(chunk.samples.size() / 2 - chunk.offset);
        const std::uint32_t taken = voice->write(chunk.samples.data() + chunk.offset * 2, left,
                                                 chunk.time + static_cast<std::int64_t>(chunk.offset));
        chunk.offset += taken;
        audioQueued -= taken;
        if (taken < left) break;
        audioQueue.pop_front();
    }
    // Past the last sound, or starved of it, the ring must not play what it
    // played a second ago.
    if (audioQueue.empty() && voice->queued() < kStarved) voice->writeSilence(flushed ? voice->room() : kStarved);
}

bool FfmpegMovieReader::Impl::present(std::int64_t now, std::int64_t& wait) {
    bool moved = false;
    while (!videoQueue.empty()) {
        VideoFrame& next = videoQueue.front();
        if (next.time >= current.stopTime) {
            // The stop position ends the movie like its last frame.
            clearQueues();
            demuxDone = flushed = true;
            return true;
        }
        const bool preroll = current.target == MoviePlayState::kPaused && !firstShown;
        if (pacing != MoviePacing::kFreeRun && !preroll) {
            if (current.target != MoviePlayState::kRunning) break;
            if (next.time > now) {
                const auto ns = static_cast<std::int64_t>(static_cast<double>(next.time - now) * 100.0 / current.rate);
                wait = wait < 0 ? ns : std::min(wait, ns);
                break;
            }
            if (pacing == MoviePacing::kRealTime && now >= next.time + std::max<std::int64_t>(frameUnits, 1)) {
                // Late: when its successor is due as well, it is never shown.
                if (videoQueue.size() > 1 && videoQueue[1].time <= now) {
                    if (next.picture) av_frame_free(&next.picture);
                    videoQueue.pop_front();
                    ++dropped;
                    moved = true;
                    continue;
                }
                if (videoQueue.size() == 1 && !flushed) break;
            }
        } else if (pacing == MoviePacing::kFreeRun && current.target != MoviePlayState::kRunning && !preroll) {
            break;
        }
        publish(next);
        videoQueue.pop_front();
        firstShown = true;
        moved = true;
        if (preroll) break;
    }
    return moved;
}

void FfmpegMovieReader::Impl::publish(VideoFrame& frameToShow) {
    if (frameToShow.picture) {
        renderer->publishCopy(frameToShow.picture->data[0], frameToShow.picture->linesize[0]);
        av_frame_free(&frameToShow.picture);
    } else {
        renderer->publish(std::move(frameToShow.sample));
    }
    endTime = std::max(endTime, frameToShow.time + std::max<std::int64_t>(frameUnits, 0));
}

void FfmpegMovieReader::Impl::doSeek(std::int64_t time) {
    time = std::clamp<std::int64_t>(time, 0, kTimeLimit);
    // The start needs no lead: nothing lies before it.
    seekFloor = time > 0 ? time : INT64_MIN;
    const std::int64_t target =
        std::clamp<std::int64_t>(startTime, -kTimeLimit, kTimeLimit) + std::max<std::int64_t>(time - kSeekLead, 0) / 10;
    if (av_seek_frame(format, -1, target, AVSEEK_FLAG_BACKWARD) < 0 && time == 0) {
        // Some containers cannot seek by time; their start is their first byte.
        if (avio_seek(io, 0, SEEK_SET) >= 0) avformat_flush(format);
    }
    if (video) avcodec_flush_buffers(video);
    if (audio) avcodec_flush_buffers(audio);
    if (resampler) swr_free(&resampler);
    clearQueues();
    if (voice) voice->reset();
    nextAudioTime.reset();
    lastVideoTime = time - std::max<std::int64_t>(frameUnits, 1);
    demuxDone = flushed = finished = firstShown = false;
    endTime = INT64_MIN;
    clockBase = time;
    publicPosition = time;
    if (current.target == MoviePlayState::kRunning) startPlaying();
}

void FfmpegMovieReader::Impl::clearQueues() {
    for (VideoFrame& queued : videoQueue) av_frame_free(&queued.picture);
    videoQueue.clear();
    for (AVPacket*& held : videoPackets) av_packet_free(&held);
    videoPackets.clear();
    videoPacketBytes = 0;
    audioQueue.clear();
    audioQueued = 0;
}

void FfmpegMovieReader::Impl::fail() {
    clearQueues();
    if (voice) voice->reset();
    finished = true;
    events->post(GraphEvent::kErrorAbort, 0);
}

// ---- the main thread's side ----

FfmpegMovieReader::FfmpegMovieReader(std::shared_ptr<FfmpegMovieRenderer> renderer,
                                     std::shared_ptr<MovieEventQueue> events, std::shared_ptr<audio::Mixer> mixer,
                                     MoviePacing pacing)
    : impl_(std::make_unique<Impl>(std::move(renderer), std::move(events), std::move(mixer), pacing)) {}

FfmpegMovieReader::~FfmpegMovieReader() = default;

bool FfmpegMovieReader::open(std::shared_ptr<InputStream> stream, const std::string& demuxer) {
    if (impl_->worker.joinable()) return false;
    if (impl_->open(std::move(stream), demuxer)) return true;
    impl_->closeAll();
    return false;
}

namespace {

template <class Change>
void command(FfmpegMovieReader::Impl& impl, Change change) {
    {
        std::lock_guard guard(impl.lock);
        change(impl.requested);
        impl.changed = true;
    }
    impl.wake.notify_all();
}

}  // namespace

void FfmpegMovieReader::run() {
    command(*impl_, [](auto& c) { c.target = MoviePlayState::kRunning; });
    impl_->publicState = static_cast<std::int32_t>(MoviePlayState::kRunning);
}

void FfmpegMovieReader::pause() {
    command(*impl_, [](auto& c) { c.target = MoviePlayState::kPaused; });
    impl_->publicState = static_cast<std::int32_t>(MoviePlayState::kPaused);
}

void FfmpegMovieReader::stop() {
    command(*impl_, [](auto& c) { c.target = MoviePlayState::kStopped; });
    impl_->publicState = static_cast<std::int32_t>(MoviePlayState::kStopped);
}

MoviePlayState FfmpegMovieReader::state() const { return static_cast<MoviePlayState>(impl_->publicState.load()); }

void FfmpegMovieReader::seek(std::int64_t time) {
    command(*impl_, [time](auto& c) {
        c.seek = true;
        c.seekTime = time;
    });
    impl_->publicPosition = std::max<std::int64_t>(time, 0);
}

void FfmpegMovieReader::setStopPosition(std::int64_t time) {
    command(*impl_, [time](auto& c) { c.stopTime = time; });
    impl_->publicStop = time;
}

std::int64_t FfmpegMovieReader::position() const { return impl_->publicPosition; }
std::int64_t FfmpegMovieReader::stopPosition() const { return impl_->publicStop; }
std::int64_t FfmpegMovieReader::duration() const { return impl_->durationUnits; }

double FfmpegMovieReader::rate() const {
    std::lock_guard guard(impl_->lock);
    return impl_->requested.rate;
}

bool FfmpegMovieReader::setRate(double rate) {
    if (!(rate > 0.0) || !std::isfinite(rate)) return false;
    command(*impl_, [rate](auto& c) { c.rate = rate; });
    return true;
}

void FfmpegMovieReader::setVolume(std::int32_t volume) {
    command(*impl_, [volume](auto& c) { c.volume = volume; });
}

void FfmpegMovieReader::setBalance(std::int32_t balance) {
    command(*impl_, [balance](auto& c) { c.balance = balance; });
}

bool FfmpegMovieReader::hasVideo() const { return impl_->video != nullptr; }
bool FfmpegMovieReader::hasAudio() const { return impl_->voice != nullptr; }
std::int64_t FfmpegMovieReader::frameTime() const { return impl_->frameUnits; }
std::uint64_t FfmpegMovieReader::droppedFrames() const { return impl_->dropped; }

}  // namespace lumo::movie
