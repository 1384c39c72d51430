// Fuzzes the stage's two records: the first byte picks the persistent
// "StSI" record (even) or the game's actor list (odd), the rest is the
// record. What loads is saved, loaded into a fresh holder and saved again,
// and the two saves must be the same; what fails must leave the persistent
// record's holder in its reset state.

#include <cstdint>
#include <vector>

#include "game/stage/Stage.h"
#include "game/stage/StaticStageInfo.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"

namespace {

std::vector<std::uint8_t> saved(tov::ContextHolder& holder) {
    lumo::io::ByteArrayOutputStream out;
    holder.save(out);
    return {out.data(), out.data() + out.size()};
}

template <class Make>
void roundTrip(const std::uint8_t* data, std::size_t size, Make make) {
    auto holder = make();
    lumo::io::MemoryInputStream in(data, data + size);
    try {
        holder->load(in);
    } catch (const lumo::io::IOException&) {
        return;
    }
    const std::vector<std::uint8_t> first = saved(*holder);
    auto again = make();
    lumo::io::MemoryInputStream back(first.data(), first.data() + first.size());
    if (!again->load(back) || back.remaining() != 0 || saved(*again) != first) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] % 2 == 0) {
        roundTrip(data + 1, size - 1, [] { return std::make_unique<tov5stage::StaticStageInfo>(lumo::imagecompo::Point{3, 4}); });
        tov5stage::StaticStageInfo info({3, 4});
        info.setLayerId(u"x", 1);
        lumo::io::MemoryInputStream in(data + 1, data + size);
        try {
            info.load(in);
        } catch (const lumo::io::IOException&) {
            if (!info.idMap().empty() || info.defaultPoint().x != 3) __builtin_trap();
        }
    } else {
        roundTrip(data + 1, size - 1, [] { return std::make_unique<tov5stage::Stage>(nullptr, nullptr, nullptr, nullptr); });
    }
    return 0;
}
