#pragma once
// One entry of a sound archive (see WarArchive.h) as a sound: the reader for
// the entry's type (PCM, compressed, Ogg Vorbis, or a file named by the entry
// and found beside the archive), with the entry's own loop settings and
// streaming flag.

#include <cstdint>
#include <memory>
#include <string>

#include "media/audio/WaveReader.h"

namespace lumo::audio {

class WarFileReader : public WaveReader {
public:
    // False when an entry is open already, or when the archive, the entry or
    // the sound it holds cannot be read.
    bool open(const std::u16string& archivePath, std::int32_t index);

    void close() override { inner_.reset(); }
    bool isOpen() const override { return inner_ && inner_->isOpen(); }
    bool read(void* destination, std::size_t count, std::size_t* delivered) override;
    bool seek(std::uint32_t frame) override { return inner_ && inner_->seek(frame); }
    std::uint32_t tell() override { return inner_ ? inner_->tell() : 0; }
    bool isEnd() const override { return !inner_ || inner_->isEnd(); }
    WaveFormat getFormat() const override { return inner_ ? inner_->getFormat() : WaveFormat{}; }
    std::uint32_t length() const override { return inner_ ? inner_->length() : 0; }

    std::uint32_t loopStart() const override { return loopStart_; }
    // The entry's loop end when it lies after its loop start, else the sound's length.
    std::uint32_t loopEnd() const override { return loopEnd_ > loopStart_ ? loopEnd_ : length(); }
    std::int32_t loopCount() const override { return loopCount_; }
    bool preferStreaming() const override { return streaming_; }

private:
    std::unique_ptr<WaveReader> inner_;
    std::uint32_t loopStart_ = 0;
    std::uint32_t loopEnd_ = 0;
    std::int32_t loopCount_ = 0;
    bool streaming_ = false;
};

}  // namespace lumo::audio
