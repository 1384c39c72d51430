// The style-sheet parser with the toolkit's own object factory on arbitrary
// bytes: every layout, shape, view and text renderer is built from whatever
// creation properties the input gives. Image names translate to their
// length, the empty name to -1.

#include <cstdint>
#include <string>

#include "platform/io/MemoryInputStream.h"
#include "toolkit/style/StringImageIdTranslator.h"
#include "toolkit/style/StyleSheet.h"
#include "toolkit/style/StyleSheetObjectFactory.h"
#include "toolkit/zssl/Parser.h"

namespace {

class LengthTranslator : public lumo::zaf::StringImageIdTranslator {
public:
    std::int32_t translate(const std::string& name) override {
        return name.empty() ? -1 : static_cast<std::int32_t>(name.size());
    }
};

}  // namespace

// fontconfig, reached through the text renderers, keeps a block of its
// configuration until the process ends, with no pointer the leak checker sees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lumo::io::MemoryInputStream in(data, data + size);
    lumo::zaf::StyleSheet sheet;
    LengthTranslator translator;
    lumo::zaf::StyleSheetObjectFactory factory(&translator);
    lumo::zaf::zssl::ParseError error;
    lumo::zaf::zssl::parse(in, &error, sheet, factory);
    return 0;
}
