#pragma once
// The descrambled code stream of a scenario, shared by the code reader and the
// code-pointer remapper for as long as either needs it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tov {

class CodeBuffer {
public:
    explicit CodeBuffer(std::vector<std::uint8_t>&& bytes) : bytes_(std::move(bytes)) {}

    const std::uint8_t* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace tov
