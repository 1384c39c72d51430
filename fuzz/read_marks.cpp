// Fuzzes the saved records of the read marks and of fast forward. The first
// byte chooses the record: 0 the text marks, 1 the resource marks, 2 fast
// forward (its text reference); the rest is the record. A loaded record is
// saved again, which must not fail.

#include <cstdint>
#include <memory>

#include "engine/execspeed/ExecSpeed.h"
#include "engine/readmarks/CpmCheckList.h"
#include "engine/readmarks/ResourceReadCheckList.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"

namespace {

// 300 text ids in two zones and a tail, and three resources.
std::unique_ptr<tov::SecReader> marksScenario() {
    using velmarin::test::OptionNode;
    auto zone = [](const char16_t* name, std::int32_t lower, std::int32_t upper) {
        return OptionNode::map({{"Name", OptionNode::text(name)},
                                {"IdLower", OptionNode::integer(lower)},
                                {"IdUpper", OptionNode::integer(upper)}});
    };
    velmarin::test::ScenarioBuilder builder;
    builder.codePages(932, 932, 1200)
        .options(OptionNode::map({{"CPM_COUNT", OptionNode::integer(300)},
                                  {"CPM_ZONES", OptionNode::tuple({zone(u"A", 0, 100), zone(u"B", 100, 250)})}}))
        .resources({{"bg", "image", "file-sgf", {}}, {"se", "audio", "file-war", {}}, {"", "image", "file-sgf", {}}})
        .code({26});
    return velmarin::test::scenarioInMemory(builder.build());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<tov::SecReader> reader = marksScenario();
    if (size == 0) return 0;
    lumo::io::MemoryInputStream in(data + 1, data + size);
    tov::CpmCheckList marks(*reader);
    tov::ResourceReadCheckList resources(*reader);
    tov::ExecSpeed speed(marks);
    tov::ContextHolder* holders[] = {&marks, &resources, &speed};
    tov::ContextHolder* holder = holders[data[0] % 3];
    try {
        if (holder->load(in)) {
            lumo::io::ByteArrayOutputStream out;
            holder->save(out);
        }
    } catch (const lumo::io::IOFormatException&) {
    }
    return 0;
}
