/*
 * Voices live in fixed blocks of 32 that are made on demand and kept until the mixer is destroyed,
 * so a voice pointer stays valid for the mixer's life. acquireVoice and releaseVoice change the
 * taken flags under the table lock. On the device thread, render reads the published block count
 * and block pointers without that lock, sums every voice of each block into a float buffer sized
 * once in the constructor, then saturates that buffer into the caller's 16-bit output.
 */
#include "media/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace lumo::audio {

namespace {

// Rounds to nearest and saturates to 16 bits.
void saturate(const float* sum, std::int16_t* out, std::size_t samples) {
    std::size_t i = 0;
#ifdef __SSE2__
    // SSE2 path, eight samples per pass: _mm_packs_epi32 saturates each 32-bit value into 16 bits,
    // so 40000.0 comes out as 32767.
    for (; i + 8 <= samples; i += 8) {
        const __m128i low = _mm_cvtps_epi32(_mm_loadu_ps(sum + i));
        const __m128i high = _mm_cvtps_epi32(_mm_loadu_ps(sum + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(low, high));
    }
#endif
    // The remaining samples, or all of them without SSE2, are clamped before lrint so the cast
    // cannot wrap; -40000.5 becomes -32768.
    for (; i < samples; ++i) {
        out[i] = static_cast<std::int16_t>(std::lrint(std::clamp(sum[i], -32768.0f, 32767.0f)));
    }
}

}  // namespace

Mixer::Mixer() : Mixer(makeDefaultAudioOutput()) {}

// sum_ holds one chunk, 1024 frames × 2 channels = 2048 floats, allocated here so render never
// allocates.
Mixer::Mixer(std::unique_ptr<AudioOutput> output)
    : output_(std::move(output)), sum_(kRenderFrames * kOutputChannels) {}

Mixer::~Mixer() {
    if (initialized_) output_->close();
}

bool Mixer::initialize() {
    // A null output leaves the mixer uninitialized; once open succeeds, later calls return true
    // without opening again.
    if (!initialized_) initialized_ = output_ && output_->open(*this);
    return initialized_;
}

Voice* Mixer::acquireVoice() {
    std::lock_guard guard(tableLock_);
    const std::size_t count = blockCount_.load(std::memory_order_relaxed);
    // Hands out the first free slot in block order; a new block is made only when every published
    // block is full.
    for (std::size_t b = 0; b < count; ++b) {
        Block& block = *blocks_[b];
        for (std::size_t v = 0; v < kVoicesPerBlock; ++v) {
            if (!block.taken[v]) {
                block.taken[v] = true;
                return &block.voices[v];
            }
        }
    }
    // Capacity is 64 blocks × 32 = 2048 voices; after that every call returns null.
    if (count == kMaxBlocks) return nullptr;
    blocks_[count] = std::make_unique<Block>();
    blocks_[count]->taken[0] = true;
    // The pointer is stored before the count, both with release, so a render that acquires the new
    // count also finds the block's pointer set.
    published_[count].store(blocks_[count].get(), std::memory_order_release);
    blockCount_.store(count + 1, std::memory_order_release);
    return &blocks_[count]->voices[0];
}

void Mixer::releaseVoice(Voice* voice) {
    if (!voice) return;
    // Freed here, outside the voice's lock.
    std::vector<std::uint8_t> frames = voice->detach();
    // frames is declared before the guard, so its storage is freed after the table lock is
    // released as well.
    std::lock_guard guard(tableLock_);
    const std::size_t count = blockCount_.load(std::memory_order_relaxed);
    for (std::size_t b = 0; b < count; ++b) {
        Block& block = *blocks_[b];
        // The voice is found by address range within each block; a pointer outside all blocks
        // changes nothing.
        if (voice >= block.voices.data() && voice < block.voices.data() + kVoicesPerBlock) {
            block.taken[static_cast<std::size_t>(voice - block.voices.data())] = false;
            return;
        }
    }
}

void Mixer::render(std::int16_t* out, std::size_t frames) {
    // The count is read once per call, so a block added during this call is mixed from the next
    // call on.
    const std::size_t count = blockCount_.load(std::memory_order_acquire);
    while (frames > 0) {
        // Works in chunks the size of sum_: 2500 frames go as 1024, 1024 and 452.
        const std::size_t chunk = std::min(frames, kRenderFrames);
        std::fill_n(sum_.data(), chunk * kOutputChannels, 0.0f);
        for (std::size_t b = 0; b < count; ++b) {
            Block* block = published_[b].load(std::memory_order_acquire);
            // Every voice of the block is mixed, taken or not.
            for (Voice& voice : block->voices) voice.mixInto(sum_.data(), chunk);
        }
        saturate(sum_.data(), out, chunk * kOutputChannels);
        out += chunk * kOutputChannels;
        frames -= chunk;
    }
}

}  // namespace lumo::audio
