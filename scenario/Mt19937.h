#pragma once
// The 32-bit Mersenne Twister MT19937 with its state open to the saver: 624
// words and the position of the next word to temper. Its sequence is the
// reference generator's (and std::mt19937's) for the same seed.

#include <array>
#include <cstdint>

namespace tov {

class Mt19937 {
public:
    static constexpr std::uint32_t kStateWords = 624;
    static constexpr std::uint32_t kDefaultSeed = 5489;

    Mt19937() { seed(kDefaultSeed); }
    explicit Mt19937(std::uint32_t value) { seed(value); }

    // The reference initialisation; the next draw twists the whole state.
    void seed(std::uint32_t value);
    std::uint32_t operator()();

    const std::array<std::uint32_t, kStateWords>& state() const { return state_; }
    // 0 to kStateWords; kStateWords means every word has been used.
    std::uint32_t index() const { return index_; }
    // False, and nothing changed, for an index above kStateWords.
    bool setState(const std::array<std::uint32_t, kStateWords>& words, std::uint32_t index);

private:
    void twist();

    std::array<std::uint32_t, kStateWords> state_{};
    std::uint32_t index_ = kStateWords;
};

}  // namespace tov
