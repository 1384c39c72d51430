// Opening a movie: our own I/O over the InputStream, the choice of the
// container among the allowed ones, and the decoders.

#include <algorithm>
#include <cstring>

#include "image/Image.h"
#include "media/audio/FfmpegLog.h"
#include "media/movie/FfmpegMovieReaderImpl.h"
#include "media/movie/MovieFormats.h"
#include "platform/i18n/TextDomain.h"
#include "platform/log/Log.h"

namespace lumo::movie {

namespace {

// Size of each custom I/O buffer handed to the library, 32 KiB, used both for the probe context
// and for the playing context.
constexpr int kIoBufferSize = 32 * 1024;

// A demuxer whose name is itself a comma list, as the library gives for some containers, passes
// when any one of its names is in kAllowedDemuxers. A null name fails.
bool isAllowed(const char* demuxer) {
    return demuxer && av_match_list(demuxer, kAllowedDemuxers, ',') > 0;
}

// No container may open a second file or a network resource on its own.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

void logWarning(const char* message) { log::write(log::kLevelWarning, u"%s", i18n::translate(message)); }

}  // namespace

// Fills the library's buffer from the InputStream and keeps streamPosition in step. InputStream
// cannot report its position, and ioSeek needs it for SEEK_CUR. A failing stream sets streamFailed
// and reports an I/O error, and zero bytes delivered is reported as AVERROR_EOF.
int FfmpegMovieReader::Impl::ioRead(void* opaque, std::uint8_t* buffer, int size) {
    auto* self = static_cast<Impl*>(opaque);
    std::size_t got = 0;
    if (size <= 0) return 0;
    if (!self->stream->read(buffer, static_cast<std::size_t>(size), &got)) {
        self->streamFailed = true;
        return AVERROR(EIO);
    }
    if (got == 0) return AVERROR_EOF;
    self->streamPosition += static_cast<std::int64_t>(got);
    return static_cast<int>(got);
}

// Seeks from one of three bases: 0, the tracked streamPosition, or the stream's size. An
// AVSEEK_SIZE query returns the size, or -1 when the stream cannot tell it. Example: at position
// 500, ioSeek(-200, SEEK_CUR) seeks the stream to 300 and returns 300.
std::int64_t FfmpegMovieReader::Impl::ioSeek(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<Impl*>(opaque);
    std::int64_t size = 0;
    const bool sized = self->stream->getSize(&size);
    // AVSEEK_FORCE is only a hint, so it is masked off to leave the plain whence for the switch.
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) return sized ? size : -1;
    std::int64_t base;
    switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = self->streamPosition; break;
    case SEEK_END:
        if (!sized) return -1;
        base = size;
        break;
    default: return -1;
    }
    // A target that would overflow int64 or fall before 0 is refused before the stream is asked.
    // After a failed seek streamPosition keeps its value, just as the stream keeps its position.
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0) return -1;
    if (!self->stream->seek(base + offset)) return -1;
    self->streamPosition = base + offset;
    return self->streamPosition;
}

// Each allowed container's own probe on growing amounts of the start of
// the movie; the container of the best score wins. Containers outside the
// list never see the bytes.
const AVInputFormat* FfmpegMovieReader::Impl::probeAllowed() {
#if LIBAVFORMAT_VERSION_MAJOR <= 60
    // Probe sizes run from 2 KiB up to 1 MiB. A larger size is tried only when no probe scored
    // above AVPROBE_SCORE_RETRY and the movie filled the previous size.
    static constexpr std::size_t kSizes[] = {2048, 64 * 1024, 1024 * 1024};
    std::vector<std::uint8_t> buffer;
    const AVInputFormat* best = nullptr;
    for (const std::size_t wanted : kSizes) {
        // The buffer carries AVPROBE_PADDING_SIZE extra zero bytes, because the library's probes
        // may read past buf_size.
        buffer.assign(wanted + AVPROBE_PADDING_SIZE, 0);
        std::size_t got = 0;
        if (!stream->seek(0)) return nullptr;
        while (got < wanted) {
            std::size_t n = 0;
            if (!stream->read(buffer.data() + got, wanted - got, &n)) return nullptr;
            if (n == 0) break;
            got += n;
        }
        if (got == 0) return nullptr;
        std::memset(buffer.data() + got, 0, AVPROBE_PADDING_SIZE);
        AVProbeData data{};
        // With an empty file name, the probes have only the bytes to go by.
        data.filename = "";
        data.buf = buffer.data();
        data.buf_size = static_cast<int>(got);
        int bestScore = 0;
        best = nullptr;
        const char* names = kAllowedDemuxers;
        while (*names) {
            const char* end = std::strchr(names, ',');
            // Cuts the next name out of the comma-separated kAllowedDemuxers and moves names past
            // it. A name the library does not know, or one without a probe function, is skipped.
            const std::string name(names, end ? end : names + std::strlen(names));
            names = end ? end + 1 : names + std::strlen(names);
            const AVInputFormat* candidate = av_find_input_format(name.c_str());
            if (!candidate || !candidate->read_probe) continue;
            const int score = candidate->read_probe(&data);
            if (score > bestScore) {
                bestScore = score;
                best = candidate;
            }
        }
        // Example: a 5000-byte movie fills the 2 KiB round but scores low. It is then read whole
        // in the 64 KiB round, where got < wanted, so a larger read could add nothing and that
        // round's winner is kept.
        if (bestScore > AVPROBE_SCORE_RETRY || got < wanted) break;
    }
    return best;
#else
    // Newer libraries keep the probes private: the library probes, and only
    // an allowed winner is taken.
    if (!stream->seek(0)) return nullptr;
    // A short-lived I/O context serves the probe alone, over the same callbacks, so the library's
    // probe also reads only through the InputStream.
    AVIOContext* probeIo = avio_alloc_context(static_cast<std::uint8_t*>(av_malloc(kIoBufferSize)), kIoBufferSize, 0,
                                              this, &Impl::ioRead, nullptr, &Impl::ioSeek);
    if (!probeIo) return nullptr;
    streamPosition = 0;
    const AVInputFormat* found = nullptr;
    // The probe reads at most 1 MiB (1 << 20). found stays null when nothing matches.
    av_probe_input_buffer2(probeIo, &found, "", nullptr, 0, 1 << 20);
    // The library may have replaced the buffer it was given, so the current one is freed through
    // the context before the context itself.
    av_freep(&probeIo->buffer);
    avio_context_free(&probeIo);
    // A winner outside the allowed list is refused here, after the library's own probe has chosen
    // it.
    return found && isAllowed(found->name) ? found : nullptr;
#endif
}

// Opens the decoder for the stream at index, using parameters copied from the container. Returns
// null when no decoder exists for the codec or when copying or opening fails, and frees the
// context in that case.
AVCodecContext* FfmpegMovieReader::Impl::openDecoder(int index) {
    const AVCodecParameters* parameters = format->streams[index]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec) return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context) return nullptr;
    // All decoding happens on the movie's one worker thread.
    context->thread_count = 1;
    if (avcodec_parameters_to_context(context, parameters) < 0 || avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

// Steps run in order: choose the container, open it over the custom I/O, read the stream info,
// open the decoders, and only then start the worker. A false return leaves whatever was already
// made in the members, where closeAll frees it.
bool FfmpegMovieReader::Impl::open(std::shared_ptr<InputStream> source, const std::string& demuxer) {
    if (!source) return false;
    audio::quietFfmpegLog();
    stream = std::move(source);
    streamPosition = 0;
    const AVInputFormat* input = nullptr;
    // An empty demuxer name means probing. A named demuxer outside the allowed list leaves input
    // null, and the open fails.
    if (demuxer.empty()) {
        input = probeAllowed();
    } else if (isAllowed(demuxer.c_str())) {
        input = av_find_input_format(demuxer.c_str());
    }
    // Probing moved the stream, so it is put back at the start, and streamPosition is reset to
    // match, before the container reads it.
    if (!input || !stream->seek(0)) {
        logWarning("The movie is in no format the engine plays.");
        return false;
    }
    streamPosition = 0;

    format = avformat_alloc_context();
    auto* ioBuffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
    if (format && ioBuffer) {
        io = avio_alloc_context(ioBuffer, kIoBufferSize, 0, this, &Impl::ioRead, nullptr, &Impl::ioSeek);
    }
    // The buffer is freed here only because no I/O context owns it yet.
    if (!io) {
        av_free(ioBuffer);
        return false;
    }
    format->pb = io;
    // With AVFMT_FLAG_CUSTOM_IO the library does not free pb when it closes the input, so closeAll
    // frees io itself.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->io_open = &refuseNestedOpen;
    AVDictionary* options = nullptr;
    // The whitelists restrict the library to the file protocol and to containers in the allowed
    // list.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kAllowedDemuxers, 0);
    const int opened = avformat_open_input(&format, "", input, &options);
    av_dict_free(&options);
    if (opened < 0) {
        // The library freed the context on failure, but not our I/O.
        format = nullptr;
        return false;
    }
    if (avformat_find_stream_info(format, nullptr) < 0) return false;

    // A negative index means there is no such stream, so a movie may have no picture and play only
    // sound.
    videoIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoIndex >= 0) {
        const AVCodecParameters* parameters = format->streams[videoIndex]->codecpar;
        // The picture size is checked before a decoder opens, so an oversized movie never decodes
        // a frame.
        if (!image::isImageSizeAllowed(parameters->width, parameters->height)) {
            logWarning("The movie's picture is too large.");
            return false;
        }
        video = openDecoder(videoIndex);
        if (!video) return false;
        const AVRational rate = av_guess_frame_rate(format, format->streams[videoIndex], nullptr);
        // frameUnits is one frame's length in 100 ns units, rounded. Example: 30000/1001 frames
        // per second gives 10,000,000 × 1001 / 30000 = 333,667. A rate with a zero or negative
        // part leaves frameUnits unchanged.
        if (rate.num > 0 && rate.den > 0) frameUnits = av_rescale(kUnitsPerSecond, rate.den, rate.num);
    }
    audioIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (audioIndex >= 0) {
        // Without a decoder or a device the movie still plays its picture.
        voice = MovieAudioVoice::create(mixer);
        if (voice) audio = openDecoder(audioIndex);
        if (!audio) {
            voice.reset();
            audioIndex = -1;
        }
    }
    // Opening fails only when neither stream has a working decoder.
    if (!video && !audio) return false;

    // A missing start time counts as 0.
    startTime = format->start_time != AV_NOPTS_VALUE ? format->start_time : 0;
    // Container times are in microseconds, and multiplying by 10 gives 100 ns units: 90 s =
    // 90,000,000 µs becomes 900,000,000. An unknown, non-positive or too large duration becomes 0.
    durationUnits = format->duration != AV_NOPTS_VALUE && format->duration > 0 && format->duration < INT64_MAX / 10
                        ? format->duration * 10
                        : 0;
    // With no known duration, the public stop is INT64_MAX. The current and requested stop times
    // both start unbounded.
    publicStop = durationUnits > 0 ? durationUnits : INT64_MAX;
    current.stopTime = requested.stopTime = INT64_MAX;
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    if (!packet || !frame) return false;
    // The worker starts last, after packet and frame exist, because it works on every member set
    // up above.
    worker = std::thread([this] { workerLoop(); });
    return true;
}

// Frees in dependency order: queues and voice, then converters, frame, packet and decoders, then
// the container before the I/O context it reads through. The stream goes last, because the I/O
// callbacks read it.
void FfmpegMovieReader::Impl::closeAll() {
    clearQueues();
    voice.reset();
    sws_freeContext(scaler);
    scaler = nullptr;
    swr_free(&resampler);
    av_channel_layout_uninit(&resamplerInput.layout);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_close_input(&format);
    if (io) {
        // The library may have swapped the buffer, and avio_context_free does not free it, so it
        // is freed through the context first.
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
    stream.reset();
}

}  // namespace lumo::movie
