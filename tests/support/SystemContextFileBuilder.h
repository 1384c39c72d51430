#pragma once
// Writes persistent-data files field by field from the file layout (title
// units and a 0 unit, version code, body length, body scrambled with the key
// byte), without the engine's writer. Each field may be bent: a title left
// without its 0 unit, a file cut after any byte, a length that lies.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/ByteWriter.h"
#include "tests/support/ScrambledBody.h"

namespace velmarin::test {

class SystemContextFileBuilder {
public:
    explicit SystemContextFileBuilder(std::u16string title, std::uint32_t versionCode = 0)
        : title_(std::move(title)), versionCode_(versionCode) {}

    SystemContextFileBuilder& body(std::vector<std::uint8_t> plain, std::uint8_t key = 0) {
        body_ = key == 0 ? std::move(plain) : scrambledBody(plain, key);
        return *this;
    }
    SystemContextFileBuilder& bodyLength(std::uint32_t claimed) {
        lengthSet_ = true;
        length_ = claimed;
        return *this;
    }
    SystemContextFileBuilder& versionCode(std::uint32_t code) {
        versionCode_ = code;
        return *this;
    }

    std::vector<std::uint8_t> build() const {
        ByteWriter w;
        w.utf16(title_).u16(0).u32(versionCode_);
        w.u32(lengthSet_ ? length_ : static_cast<std::uint32_t>(body_.size())).bytes(body_);
        return w.take();
    }
    // The first count bytes of the file.
    std::vector<std::uint8_t> cutAfter(std::size_t count) const {
        std::vector<std::uint8_t> bytes = build();
        bytes.resize(std::min(count, bytes.size()));
        return bytes;
    }

private:
    std::u16string title_;
    std::uint32_t versionCode_;
    std::vector<std::uint8_t> body_;
    bool lengthSet_ = false;
    std::uint32_t length_ = 0;
};

}  // namespace velmarin::test
