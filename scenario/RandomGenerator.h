#pragma once
// The scenario's source of random numbers. Its whole state is saved with the
// game, so a loaded game continues the same sequence, and every new game
// restarts it from the same seed.
//
// Record (no tag, no version): the 624 state words, then the index of the
// next word, each a little-endian uint32; 2,500 bytes.

#include <cstdint>

#include "scenario/Mt19937.h"
#include "scenario/exec/ContextHolder.h"

namespace tov {

class RandomGenerator : public ContextHolder {
public:
    static constexpr std::uint32_t kNewGameSeed = 4357;
    static constexpr std::uint32_t kRecordSize = (Mt19937::kStateWords + 1) * 4;

    RandomGenerator() { generator_.seed(kNewGameSeed); }

    bool reset() override;
    void save(lumo::io::OutputStream& out) override;
    // A short record or an index past the state throws lumo::io::IOFormatException
    // and leaves the state as it was.
    bool load(lumo::io::InputStream& in) override;

    std::uint32_t next() { return generator_(); }
    // A uniform draw from min to max inclusive, by the bucket rule of the
    // scenario's reference generator: equal bounds draw nothing; max below
    // min wraps the range through the int32 limits.
    std::int32_t uniform(std::int32_t min, std::int32_t max);
    Mt19937& generator() { return generator_; }

private:
    Mt19937 generator_;
};

}  // namespace tov
