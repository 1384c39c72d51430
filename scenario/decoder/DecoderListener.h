#pragma once

#include <cstdint>

namespace tov {

class Decoder;

inline constexpr std::int32_t kDecoderStoppedByCommand = 0;
inline constexpr std::int32_t kDecoderStoppedAtEnd = 1;

// Told when the decoder stops: reason 1 at the end of the code (unit 26),
// 0 when a command stopped it. The application ends the program here.
class DecoderListener {
public:
    virtual ~DecoderListener() = default;
    virtual void onDecoderStopped(Decoder* decoder, std::int32_t reason) = 0;
};

}  // namespace tov
