#pragma once
// Hand-made bodies of the event manager's record "EvMg", field by field, so
// that a test can write what the manager never would: counts that lie,
// states and parameter counts out of range, names of any length. Entries
// are written as given; nothing is counted for the caller.

#include <cstdint>
#include <string_view>
#include <vector>

#include "tests/support/ByteWriter.h"

namespace velmarin::test {

class EventManagerRecordBuilder {
public:
    // The tag, the state, the stop request and the next handler id.
    EventManagerRecordBuilder& header(std::int32_t state, bool stop, std::int32_t nextId) {
        w_.tag("EvMg").i32(state).u8(stop ? 1 : 0).i32(nextId);
        return *this;
    }
    EventManagerRecordBuilder& count(std::int32_t n) {
        w_.i32(n);
        return *this;
    }
    // A kind name: its byte count, then the bytes.
    EventManagerRecordBuilder& name(std::string_view text) {
        w_.i32(static_cast<std::int32_t>(text.size())).ascii(text);
        return *this;
    }
    // A handler entry of the tests' fake kind: id, name, then its body.
    EventManagerRecordBuilder& fakeHandler(std::int32_t id, std::string_view kind, std::int32_t position,
                                           std::int32_t runs, std::int32_t key) {
        w_.i32(id);
        name(kind);
        w_.i32(position).i32(runs).i32(key);
        return *this;
    }
    // A queued event of the fake kind: name, key and six parameters.
    EventManagerRecordBuilder& fakeEvent(std::string_view kind, std::int32_t key, std::int32_t param0 = 0) {
        name(kind);
        w_.i32(key).i32(param0).zeros(20);
        return *this;
    }
    // The parameter count and that many null references.
    EventManagerRecordBuilder& nullParameters(std::int32_t n = 6) {
        w_.i32(n);
        for (std::int32_t i = 0; i < n; ++i) w_.u8(1);
        return *this;
    }
    EventManagerRecordBuilder& raw(const std::vector<std::uint8_t>& bytes) {
        w_.bytes(bytes);
        return *this;
    }

    const std::vector<std::uint8_t>& bytes() const { return w_.data(); }

private:
    ByteWriter w_;
};

}  // namespace velmarin::test
