// Runs operations on a message history read from standard input and writes
// the history's state after each one to standard output, for
// history_model.py to compare with its own model of the ring.
//
// Input, little-endian, one operation after another:
//   0 begin        u16 kind
//   1 append       u32 n, n bytes
//   2 text         u32 n, n UTF-16 units
//   3 remove last
//   4 reserve      u32 n
//   5 append u32   u32 value
//   6 enable       u8 on
//   7 clear
//   8 dump         (the whole ring follows the state)
// Output per operation: u8 result (1 for operations without one), u32 head,
// last, tail, u32 Adler-32 of the ring; after a dump, the ring's bytes.

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "textpres/history/MessageHistoryBuffer.h"

namespace {

class Input {
public:
    explicit Input(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    bool atEnd() const { return at_ >= bytes_.size(); }
    std::uint32_t take(int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(at_ < bytes_.size() ? bytes_[at_++] : 0) << (8 * i);
        return v;
    }
    const std::uint8_t* bytes(std::size_t n) {
        const std::uint8_t* p = bytes_.data() + std::min(at_, bytes_.size());
        at_ += n;
        return p;
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

void put(std::vector<std::uint8_t>& out, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

int main() {
    std::vector<std::uint8_t> in;
    std::uint8_t chunk[1 << 16];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;) in.insert(in.end(), chunk, chunk + n);
    Input input(std::move(in));
    tov::MessageHistoryBuffer history;
    std::vector<std::uint8_t> ring(history.capacity());
    std::vector<std::uint8_t> out;
    while (!input.atEnd()) {
        bool result = true;
        const std::uint32_t op = input.take(1);
        switch (op) {
            case 0: result = history.beginRecord(static_cast<std::uint16_t>(input.take(2))); break;
            case 1: {
                const std::uint32_t n = input.take(4);
                result = history.appendData(input.bytes(n), n);
                break;
            }
            case 2: {
                const std::uint32_t n = input.take(4);
                std::u16string text(n, u'\0');
                for (char16_t& unit : text) unit = static_cast<char16_t>(input.take(2));
                result = history.appendText(text);
                break;
            }
            case 3: history.removeLastRecord(); break;
            case 4: result = history.reserve(input.take(4)); break;
            case 5: result = history.appendUInt32(input.take(4)); break;
            case 6: history.setEnabled(input.take(1) != 0); break;
            case 7: history.clear(); break;
            case 8: break;
            default: return 2;
        }
        history.readBytes(0, ring.data(), history.capacity());
        put(out, result ? 1 : 0, 1);
        put(out, history.head(), 4);
        put(out, history.last(), 4);
        put(out, history.tail(), 4);
        put(out, static_cast<std::uint32_t>(adler32(1, ring.data(), static_cast<uInt>(ring.size()))), 4);
        if (op == 8) out.insert(out.end(), ring.begin(), ring.end());
    }
    return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 1;
}
