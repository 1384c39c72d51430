/*
 * Feeds vorbisfile through callbacks over an OggFileRange, so the decoder only ever sees the
 * stream's own bytes. Opening checks the first link, sums the length of the links that share its
 * format and rewinds. read fills the caller's buffer straight from ov_read in whole frames and
 * routes a trailing piece of a frame through a one-frame carry. bytePosition subtracts the carry's
 * undelivered bytes from vorbisfile's frame position. Reads stop at the length or at the first
 * link whose format differs.
 */
#include "media/audio/OggFileReader.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>

#include "platform/i18n/TextDomain.h"
#include "platform/io/IOException.h"
#include "platform/log/Log.h"

namespace lumo::audio {
namespace {

void logWarning(const char* message) { log::write(log::kLevelWarning, u"%s", i18n::translate(message)); }

OggFileRange& rangeOf(void* source) { return *static_cast<OggFileRange*>(source); }

std::size_t readRange(void* buffer, std::size_t size, std::size_t count, void* source) {
    // Rejects a zero item size and any size × count product that would overflow size_t.
    if (size == 0 || count > std::numeric_limits<std::size_t>::max() / size) return 0;
    try {
        return rangeOf(source).read(buffer, size * count);
    } catch (const io::IOException&) {
        // vorbisfile tells a failed read from the end of the data by errno.
        errno = EIO;
        return 0;
    }
}

// vorbisfile expects 0 on success and -1 on failure, as fseek gives.
int seekRange(void* source, ogg_int64_t offset, int origin) { return rangeOf(source).seek(offset, origin) ? 0 : -1; }

int closeRange(void* source) {
    rangeOf(source).close();
    return 0;
}

long tellRange(void* source) { return static_cast<long>(rangeOf(source).tell()); }

constexpr ov_callbacks kRangeCallbacks = {readRange, seekRange, closeRange, tellRange};

}  // namespace

struct OggFileReader::Decoder {
    OggVorbis_File file{};
    int link = 0;  // the link the last read came from
    ~Decoder() { ov_clear(&file); }
};

OggFileReader::OggFileReader() = default;

OggFileReader::~OggFileReader() { close(); }

bool OggFileReader::open(const std::u16string& path) {
    if (isOpen()) return false;
    auto stream = std::make_unique<io::FileInputStream>(path);
    // size stays -1 when the file did not open or its size could not be read.
    std::int64_t size = -1;
    try {
        if (stream->isOpen()) size = stream->size();
    } catch (const io::IOException&) {
    }
    if (size < 0) {
        logWarning("cannot open .ogg file.");
        return false;
    }
    return openRange(std::move(stream), 0, size);
}

bool OggFileReader::openRange(std::unique_ptr<io::FileInputStream> stream, std::int64_t start, std::int64_t size) {
    if (isOpen()) return false;
    // decoder_ is set only after ov_open_callbacks succeeds; on failure the range is closed, so
    // isOpen, which asks the range, stays false.
    auto decoder = std::make_unique<Decoder>();
    if (!range_.open(std::move(stream), start, size) ||
        ov_open_callbacks(&range_, &decoder->file, nullptr, 0, kRangeCallbacks) < 0) {
        // A failed open leaves the data source to us.
        range_.close();
        logWarning("ov_open_callbacks failed.");
        return false;
    }
    decoder_ = std::move(decoder);
    OggVorbis_File* file = &decoder_->file;
    // Only a seekable stream is taken, since the length and the rewind below rely on ov_pcm_total
    // and ov_pcm_seek.
    const vorbis_info* info = ov_seekable(file) ? ov_info(file, 0) : nullptr;
    // The buffers play one or two channels.
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0 ||
        info->rate > std::numeric_limits<std::int32_t>::max()) {
        close();
        return false;
    }
    const auto channels = static_cast<std::uint16_t>(info->channels);
    const auto rate = static_cast<std::uint32_t>(info->rate);
    // For 44,100 Hz stereo this gives 176,400 bytes per second and 4-byte frames.
    format_ = {kWaveFormatPcm, channels, rate, rate * channels * 2, static_cast<std::uint16_t>(channels * 2), 16};

    // The links that keep the first link's rate and channels.
    std::int64_t frames = 0;
    // Links of 1000 and 500 frames at 44,100 Hz stereo followed by a 22,050 Hz link give a length
    // of 1500; the sum is capped at the uint32 maximum.
    for (long link = 0; link < ov_streams(file); ++link) {
        const vorbis_info* linkInfo = ov_info(file, static_cast<int>(link));
        const ogg_int64_t linkFrames = ov_pcm_total(file, static_cast<int>(link));
        if (!linkInfo || linkInfo->channels != info->channels || linkInfo->rate != info->rate || linkFrames < 0) break;
        frames = std::min<std::int64_t>(frames + linkFrames, std::numeric_limits<std::uint32_t>::max());
    }
    length_ = static_cast<std::uint32_t>(frames);
    carryCount_ = 0;
    end_ = false;
    // vorbisfile leaves a chained stream at its last link after opening it.
    if (ov_streams(file) > 1 && ov_pcm_seek(file, 0) != 0) {
        close();
        return false;
    }
    return true;
}

void OggFileReader::close() {
    // ov_clear closes the range through its close callback.
    decoder_.reset();
    // Still needed when no decoder was made; closing an already closed range does nothing.
    range_.close();
    format_ = {};
    length_ = 0;
    carryCount_ = 0;
    end_ = false;
}

bool OggFileReader::read(void* destination, std::size_t count, std::size_t* delivered) {
    if (!isOpen()) return false;
    // wanted stops at the length: with 1000 stereo frames (4000 bytes), position 3990 and count
    // 100, only 10 bytes are read.
    const std::uint64_t position = bytePosition();
    const std::uint64_t total = std::uint64_t{length_} * format_.blockAlign;
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(count, total - std::min(position, total)));
    auto* out = static_cast<std::uint8_t*>(destination);
    std::size_t done = 0;
    while (done < wanted) {
        if (carryCount_ > 0) {
            const std::size_t n = std::min(carryCount_, wanted - done);
            std::memcpy(out + done, carry_ + carryOffset_, n);
            carryOffset_ += n;
            carryCount_ -= n;
            done += n;
            continue;
        }
        // vorbisfile hands out whole frames only: less than one frame comes
        // through the carry, whose rest the next read delivers first.
        const bool partial = wanted - done < format_.blockAlign;
        char* target = partial ? reinterpret_cast<char*>(carry_) : reinterpret_cast<char*>(out + done);
        // ov_read takes its byte count as an int, so a larger request is cut to INT_MAX and the
        // loop asks again.
        const int ask = partial ? format_.blockAlign : static_cast<int>(std::min<std::size_t>(wanted - done, INT_MAX));
        int link = -1;
        // Arguments ask for little-endian, 16-bit, signed samples.
        const long got = ov_read(&decoder_->file, target, ask, 0, 2, 1, &link);
        // A result of 0 marks the end of the data and a negative one an error; either of these, or
        // a link of another format, ends the read with what was delivered so far.
        if (got < 1 || !sameFormatAs(link)) break;
        if (partial) {
            carryOffset_ = 0;
            carryCount_ = static_cast<std::size_t>(got);
        } else {
            done += static_cast<std::size_t>(got);
        }
    }
    // end_ is set whenever fewer bytes than asked come back, including when the length cut the
    // request.
    if (done < count) end_ = true;
    if (delivered) *delivered = done;
    return true;
}

bool OggFileReader::sameFormatAs(int link) {
    // The last matching link is remembered, so ov_info is asked only when the link changes.
    if (link == decoder_->link) return true;
    const vorbis_info* info = ov_info(&decoder_->file, link);
    if (!info || info->channels != format_.channels || info->rate != static_cast<long>(format_.samplesPerSec)) {
        return false;
    }
    decoder_->link = link;
    return true;
}

bool OggFileReader::seek(std::uint32_t frame) {
    // frame may equal length_, which leaves the reader at the end.
    if (!isOpen() || frame > length_ || ov_pcm_seek(&decoder_->file, frame) != 0) return false;
    // Carried bytes belong to the old position and are dropped.
    carryCount_ = 0;
    end_ = false;
    return true;
}

std::uint64_t OggFileReader::bytePosition() {
    // ov_pcm_tell is negative on error; that counts as frame 0.
    const ogg_int64_t frame = std::max<ogg_int64_t>(ov_pcm_tell(&decoder_->file), 0);
    // The carry holds the rest of a frame already counted by vorbisfile.
    return static_cast<std::uint64_t>(frame) * format_.blockAlign - carryCount_;
}

std::uint32_t OggFileReader::tell() {
    if (!isOpen()) return 0;
    // At vorbisfile frame 10 with 2 carried bytes and 4-byte frames, bytePosition is 38, so tell
    // gives frame 9.
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(bytePosition() / format_.blockAlign, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace lumo::audio
