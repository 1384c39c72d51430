/*
 * Decodes compressed WAVE data through FFmpeg into interleaved signed 16-bit PCM at the source's
 * rate and channel count. openEntry checks the format block, opens a codec with the block's extra
 * bytes, sizes the read chunk and counts the frames. It counts from the fixed block size or, for
 * MPEG audio, in a parser pass that also records where each frame starts. read copies bytes from
 * decodeMore, which receives frames, converts them with swresample and feeds packets chunk by
 * chunk. seek restarts the parser and flushes the codec at a block start or a recorded frame
 * start.
 */
#include "media/audio/FfmpegWavFileReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

#include "media/audio/FfmpegLog.h"
#include "media/audio/RiffWaveFile.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "platform/io/StreamReadWrite.h"

namespace lumo::audio {
namespace {

struct CodecByTag {
    std::uint16_t tag;
    std::uint16_t bits;  // 0: any
    AVCodecID id;
    // Each block of the format's block alignment decodes to the same number of
    // frames. MPEG audio frames vary in size instead and are found by a parser.
    bool fixedBlocks;
};

constexpr CodecByTag kCodecs[] = {
    {0x0002, 0, AV_CODEC_ID_ADPCM_MS, true},   {0x0003, 32, AV_CODEC_ID_PCM_F32LE, true},
    {0x0003, 64, AV_CODEC_ID_PCM_F64LE, true}, {0x0006, 0, AV_CODEC_ID_PCM_ALAW, true},
    {0x0007, 0, AV_CODEC_ID_PCM_MULAW, true},  {0x0011, 0, AV_CODEC_ID_ADPCM_IMA_WAV, true},
    {0x0031, 0, AV_CODEC_ID_GSM_MS, true},     {0x0055, 0, AV_CODEC_ID_MP3, false},
};

// The first row in table order wins. A tag listed only with 32 and 64 bits matches no row at other
// widths, and openEntry then fails.
const CodecByTag* codecFor(const WaveFormat& format) {
    for (const CodecByTag& c : kCodecs) {
        if (c.tag == format.formatTag && (c.bits == 0 || c.bits == format.bitsPerSample)) return &c;
    }
    return nullptr;
}

// The bytes after the 18-byte format header, as many as its extra-size field names.
std::string formatTail(const std::string& block) {
    if (block.size() <= 18) return {};
    io::MemoryInputStream in(block.data() + 16, block.data() + 18);
    // The field is clamped to what the block holds: a 40-byte block that names 100 extra bytes
    // yields 22.
    const std::size_t extra = std::min<std::size_t>(io::readUInt16(in), block.size() - 18);
    return block.substr(18, extra);
}

}  // namespace

struct FfmpegWavFileReader::Decoder {
    AVCodecID codec = AV_CODEC_ID_NONE;
    AVCodecContext* context = nullptr;
    // Splits streams without fixed blocks (MPEG audio) into whole frames.
    AVCodecParserContext* parser = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwrContext* resampler = nullptr;
    // The sample format the resampler was built for; a frame in another format rebuilds it.
    int resamplerInput = AV_SAMPLE_FMT_NONE;
    // Set once the parser has been given the end of input, so a second end goes to the decoder.
    bool parserFlushed = false;
    bool drained = false;  // the end of input was sent

    // The av_*_free calls take null pointers, so a partly built decoder is released too.
    ~Decoder() {
        swr_free(&resampler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        if (parser) av_parser_close(parser);
        avcodec_free_context(&context);
    }

    bool restartParser() {
        // Fixed-block codecs have no parser to restart. A failed re-init returns false, and seek
        // then closes the reader.
        if (!parser) return true;
        av_parser_close(parser);
        parser = av_parser_init(codec);
        parserFlushed = false;
        return parser != nullptr;
    }
};

FfmpegWavFileReader::FfmpegWavFileReader() { quietFfmpegLog(); }

FfmpegWavFileReader::~FfmpegWavFileReader() = default;

bool FfmpegWavFileReader::open(const std::u16string& path) {
    if (isOpen()) return false;
    auto wave = openRiffWave(path);
    return wave &&
           openEntry(std::move(wave->stream), wave->layout.formatBlock, wave->layout.dataOffset, wave->layout.dataSize);
}

bool FfmpegWavFileReader::openEntry(std::unique_ptr<io::FileInputStream> stream, const std::string& formatBlock,
                                    std::uint64_t dataOffset, std::uint32_t dataSize) {
    // Every false below, up to the moves into the members, drops the stream and the partly built
    // decoder.
    if (isOpen() || !stream || !stream->isOpen()) return false;
    const auto source = parseWaveFormat(formatBlock);
    // Only mono or stereo is accepted; the rate must fit the codec context's int, and blockAlign
    // is a divisor later.
    if (!source || source->channels < 1 || source->channels > 2 || source->samplesPerSec == 0 ||
        source->samplesPerSec > static_cast<std::uint32_t>(std::numeric_limits<int>::max()) ||
        source->blockAlign == 0) {
        return false;
    }
    const CodecByTag* entry = codecFor(*source);
    const AVCodec* codec = entry ? avcodec_find_decoder(entry->id) : nullptr;
    if (!codec) return false;

    auto decoder = std::make_unique<Decoder>();
    decoder->codec = entry->id;
    AVCodecContext* context = decoder->context = avcodec_alloc_context3(codec);
    decoder->packet = av_packet_alloc();
    decoder->frame = av_frame_alloc();
    if (!context || !decoder->packet || !decoder->frame) return false;
    context->sample_rate = static_cast<int>(source->samplesPerSec);
    av_channel_layout_default(&context->ch_layout, source->channels);
    context->block_align = source->blockAlign;
    context->bits_per_coded_sample = source->bitsPerSample;
    context->bit_rate = std::int64_t{source->avgBytesPerSec} * 8;
    context->codec_tag = source->formatTag;
    const std::string tail = formatTail(formatBlock);
    if (!tail.empty()) {
        // FFmpeg reads zeroed padding past the end of extradata; av_mallocz supplies those zeros.
        context->extradata = static_cast<std::uint8_t*>(av_mallocz(tail.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!context->extradata) return false;
        std::memcpy(context->extradata, tail.data(), tail.size());
        context->extradata_size = static_cast<int>(tail.size());
    }
    if (avcodec_open2(context, codec, nullptr) < 0) return false;

    // From here the members hold the state, so later failures call close.
    stream_ = std::move(stream);
    decoder_ = std::move(decoder);
    try {
        dataSize = cutToFile(dataOffset, dataSize, static_cast<std::uint64_t>(stream_->size()));
    } catch (const io::IOException&) {
        close();
        return false;
    }
    dataOffset_ = dataOffset;
    dataSize_ = dataSize;
    sourceBlockAlign_ = source->blockAlign;
    // E.g. stereo at 22,050 Hz gives 88,200 bytes a second and 4-byte frames.
    format_ = {kWaveFormatPcm,
               source->channels,
               source->samplesPerSec,
               source->samplesPerSec * source->channels * 2,
               static_cast<std::uint16_t>(source->channels * 2),
               16};
    // The smallest multiple of the block alignment above 16,383, so each read holds whole blocks:
    // 1,024 gives 16,384 and 1,000 gives 17,000.
    chunkSize_ = std::size_t{sourceBlockAlign_} * (16383 / sourceBlockAlign_ + 1);
    // Leaves room for the zeroed padding written after each read.
    chunk_.assign(chunkSize_ + AV_INPUT_BUFFER_PADDING_SIZE, 0);

    // The frames the data decodes to.
    std::uint64_t frames = 0;
    if (entry->fixedBlocks) {
        // The frames in one whole block; zero or less refuses the file.
        const int perBlock = av_get_audio_frame_duration(context, sourceBlockAlign_);
        if (perBlock <= 0) {
            close();
            return false;
        }
        framesPerBlock_ = static_cast<std::uint32_t>(perBlock);
        // E.g. 10,300 bytes in 1,024-byte blocks of 1,000 frames gives 10 × 1,000 plus what the
        // last 60 bytes decode to, with a negative result counted as 0.
        frames = std::uint64_t{dataSize_ / sourceBlockAlign_} * framesPerBlock_;
        if (const std::uint32_t tailBytes = dataSize_ % sourceBlockAlign_) {
            frames += static_cast<std::uint32_t>(
                std::max(0, av_get_audio_frame_duration(context, static_cast<int>(tailBytes))));
        }
    } else {
        framesPerBlock_ = 0;
        decoder_->parser = av_parser_init(entry->id);
        if (!decoder_->parser || !countFrames(frames)) {
            close();
            return false;
        }
    }
    // Clamped to the 32-bit frame positions that seek and tell use.
    length_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(frames, std::numeric_limits<std::uint32_t>::max()));
    if (!seek(0)) {
        close();
        return false;
    }
    return true;
}

bool FfmpegWavFileReader::countFrames(std::uint64_t& frames) {
    // Separate from the decoding parser, so counting leaves its state untouched.
    AVCodecParserContext* parser = av_parser_init(decoder_->codec);
    AVCodecContext* scratch = avcodec_alloc_context3(nullptr);
    bool ok = parser && scratch;
    frames = 0;
    frameStarts_.clear();
    try {
        if (ok) stream_->seek(static_cast<std::int64_t>(dataOffset_), 0);
        std::uint32_t left = dataSize_;
        while (ok) {
            const std::size_t want = std::min<std::size_t>(chunkSize_, left);
            const std::size_t got = want == 0 ? 0 : stream_->read(chunk_.data(), want);
            // A short read ends the input, whatever the data size promised.
            left = got < want ? 0 : left - static_cast<std::uint32_t>(got);
            std::memset(chunk_.data() + got, 0, AV_INPUT_BUFFER_PADDING_SIZE);
            std::size_t used = 0;
            do {  // with got == 0 once more, to take the frame the parser still holds
                std::uint8_t* data = nullptr;
                int size = 0;
                // With got at 0, the null input flushes the frame the parser still holds.
                const int n = av_parser_parse2(parser, scratch, &data, &size, got ? chunk_.data() + used : nullptr,
                                               static_cast<int>(got - used), AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
                if (n < 0) {
                    ok = false;
                    break;
                }
                // When nothing is used and nothing is output, the chunk counts as used so the loop
                // cannot spin.
                used = n == 0 && size == 0 ? got : used + static_cast<std::size_t>(n);
                // Only frames with a duration and a start inside the data count. frameStarts_
                // stays sorted by firstFrame because frames only grows.
                if (size > 0 && parser->duration > 0 && parser->frame_offset >= 0 && parser->frame_offset < dataSize_) {
                    frameStarts_.push_back({static_cast<std::uint32_t>(parser->frame_offset),
                                            static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                                frames, std::numeric_limits<std::uint32_t>::max()))});
                    frames += static_cast<std::uint64_t>(parser->duration);
                }
            } while (used < got);
            if (got == 0) break;
        }
    } catch (const io::IOException&) {
        ok = false;
    }
    // Both are freed on every path, including after an I/O exception.
    avcodec_free_context(&scratch);
    if (parser) av_parser_close(parser);
    return ok;
}

void FfmpegWavFileReader::close() {
    decoder_.reset();
    frameStarts_.clear();
    stream_.reset();
    end_ = false;
    finished_ = false;
    length_ = 0;
    position_ = 0;
    format_ = {};
}

bool FfmpegWavFileReader::read(void* destination, std::size_t count, std::size_t* delivered) {
    if (!isOpen()) return false;
    // E.g. 1,000 stereo frames are 4,000 bytes; at position 3,900, a read of 400 is cut to 100.
    const std::uint64_t lengthBytes = std::uint64_t{length_} * format_.blockAlign;
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(count, lengthBytes - std::min(position_, lengthBytes)));
    auto* out = static_cast<std::uint8_t*>(destination);
    std::size_t done = 0;
    while (done < wanted) {
        // Refills only when the converted bytes are used up; if nothing more decodes, the copy
        // ends early.
        if (pending_ == 0 && !decodeMore()) break;
        const std::size_t n = std::min(pending_, wanted - done);
        std::memcpy(out + done, decoded_.data() + offset_, n);
        offset_ += n;
        pending_ -= n;
        done += n;
    }
    position_ += done;
    // read still returns true, with delivered possibly 0.
    if (done < count || position_ >= lengthBytes) end_ = true;
    if (delivered) *delivered = done;
    return true;
}

bool FfmpegWavFileReader::seek(std::uint32_t frame) {
    // Seeking to length_ itself is allowed and leaves nothing to read.
    if (!isOpen() || frame > length_) return false;
    std::uint64_t offset;
    if (framesPerBlock_ > 0) {
        // The start of the block that holds the frame: frame 2,500 with 1,000 frames a block
        // starts at block 2.
        offset = std::uint64_t{frame / framesPerBlock_} * sourceBlockAlign_;
    } else {
        // A parser started inside a frame may take bytes of sound for a frame
        // header and lose the rest of the stream, so decoding starts again at
        // the frame that holds the one asked for, as found when counting.
        const auto holder = std::upper_bound(frameStarts_.begin(), frameStarts_.end(), frame,
                                             [](std::uint32_t f, const FrameStart& s) { return f < s.firstFrame; });
        // E.g. with starts at frames 0, 1,152 and 2,304, frame 2,000 finds 2,304 as the upper
        // bound, so decoding starts at the 1,152 frame's offset.
        offset = holder == frameStarts_.begin() ? 0 : std::prev(holder)->offset;
    }
    offset = std::min<std::uint64_t>(offset, dataSize_);
    if (!decoder_->restartParser()) {
        close();
        return false;
    }
    try {
        stream_->seek(static_cast<std::int64_t>(dataOffset_ + offset), 0);
    } catch (const io::IOException&) {
        // Returns false with the reader still open.
        return false;
    }
    avcodec_flush_buffers(decoder_->context);
    decoder_->drained = false;
    remaining_ = dataSize_ - static_cast<std::uint32_t>(offset);
    fill_ = parsed_ = 0;
    offset_ = pending_ = 0;
    // The frame asked for, counted in output bytes.
    position_ = std::uint64_t{frame} * format_.blockAlign;
    end_ = false;
    finished_ = false;
    return true;
}

std::uint32_t FfmpegWavFileReader::tell() {
    // A closed reader has a zero block alignment and reports 0.
    return format_.blockAlign == 0 ? 0 : static_cast<std::uint32_t>(position_ / format_.blockAlign);
}

std::size_t FfmpegWavFileReader::readChunk() {
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(chunkSize_, remaining_));
    std::size_t got = 0;
    try {
        // An I/O error counts as zero bytes, which feedDecoder treats as the end of input.
        got = stream_->read(chunk_.data(), wanted);
    } catch (const io::IOException&) {
    }
    // A short read is the end of the input, whatever the data size promised.
    remaining_ = got < wanted ? 0 : remaining_ - static_cast<std::uint32_t>(got);
    std::memset(chunk_.data() + got, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    return got;
}

bool FfmpegWavFileReader::decodeMore() {
    offset_ = pending_ = 0;
    while (!finished_) {
        // Receives first, because the decoder may still hold frames from a packet already sent.
        const int result = avcodec_receive_frame(decoder_->context, decoder_->frame);
        if (result == 0) {
            // A frame that converts to no bytes is skipped.
            if (convertFrame()) return true;
            continue;
        }
        // EAGAIN asks for input; EOF, or a feed with nothing to send, finishes decoding.
        if (result == AVERROR_EOF || (result == AVERROR(EAGAIN) && !feedDecoder())) finished_ = true;
        // Any other result is a damaged packet, which the decoder has dropped:
        // decoding goes on with the next one, as after a seek into MPEG audio,
        // whose first frames miss the bits that earlier frames carried.
    }
    return false;
}

bool FfmpegWavFileReader::feedDecoder() {
    if (decoder_->drained) return false;
    AVPacket* packet = decoder_->packet;
    std::uint8_t* data = nullptr;
    int size = 0;
    if (!decoder_->parser) {
        // A chunk of fixed-block data goes out as one packet of whole blocks, except perhaps the
        // last.
        fill_ = readChunk();
        if (fill_ == 0) return sendEndOfInput();
        data = chunk_.data();
        size = static_cast<int>(fill_);
    } else {
        while (size == 0) {
            if (parsed_ == fill_) {
                parsed_ = 0;
                fill_ = readChunk();
            }
            if (fill_ == 0) {
                // The parser holds the last frame until it learns that the input ended.
                if (decoder_->parserFlushed) return sendEndOfInput();
                decoder_->parserFlushed = true;
                // With no input, the parser returns the frame it held back, if any.
                av_parser_parse2(decoder_->parser, decoder_->context, &data, &size, nullptr, 0, AV_NOPTS_VALUE,
                                 AV_NOPTS_VALUE, 0);
                if (size == 0) return sendEndOfInput();
                break;
            }
            const int used =
                av_parser_parse2(decoder_->parser, decoder_->context, &data, &size, chunk_.data() + parsed_,
                                 static_cast<int>(fill_ - parsed_), AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
            if (used < 0) return sendEndOfInput();
            parsed_ = used == 0 && size == 0 ? fill_ : parsed_ + static_cast<std::size_t>(used);
        }
    }
    // The packet borrows chunk_ or the parser's buffer for this one call and is then emptied.
    packet->data = data;
    packet->size = size;
    // A damaged packet is dropped; the next one is fed when frames are wanted.
    avcodec_send_packet(decoder_->context, packet);
    packet->data = nullptr;
    packet->size = 0;
    return true;
}

bool FfmpegWavFileReader::sendEndOfInput() {
    // Set before sending so that only one end is sent; a refused flush returns false and decoding
    // finishes.
    decoder_->drained = true;
    return avcodec_send_packet(decoder_->context, nullptr) >= 0;
}

bool FfmpegWavFileReader::convertFrame() {
    AVFrame* frame = decoder_->frame;
    // Unreferences the frame on every return, ready for the next receive.
    struct Unref {
        AVFrame* f;
        ~Unref() { av_frame_unref(f); }
    } unref{frame};
    // A stream that changes its rate or channels midway ends there.
    if (frame->ch_layout.nb_channels != format_.channels ||
        frame->sample_rate != static_cast<int>(format_.samplesPerSec)) {
        finished_ = true;
        return false;
    }
    if (frame->nb_samples <= 0) return false;
    // Rate and layout match on both sides, so only the sample format changes, to interleaved
    // signed 16-bit.
    if (!decoder_->resampler || decoder_->resamplerInput != frame->format) {
        swr_free(&decoder_->resampler);
        decoder_->resamplerInput = frame->format;
        if (swr_alloc_set_opts2(&decoder_->resampler, &frame->ch_layout, AV_SAMPLE_FMT_S16, frame->sample_rate,
                                &frame->ch_layout, static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0,
                                nullptr) < 0 ||
            swr_init(decoder_->resampler) < 0) {
            swr_free(&decoder_->resampler);
            finished_ = true;
            return false;
        }
    }
    // E.g. 1,152 stereo samples need 4,608 bytes; decoded_ only grows.
    const std::size_t bytes = static_cast<std::size_t>(frame->nb_samples) * format_.blockAlign;
    if (decoded_.size() < bytes) decoded_.resize(bytes);
    std::uint8_t* out = decoded_.data();
    const int converted = swr_convert(decoder_->resampler, &out, frame->nb_samples,
                                      const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
    if (converted < 0) {
        finished_ = true;
        return false;
    }
    offset_ = 0;
    pending_ = static_cast<std::size_t>(converted) * format_.blockAlign;
    return pending_ > 0;
}

}  // namespace lumo::audio
