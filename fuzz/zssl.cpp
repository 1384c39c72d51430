// The style-sheet parser on arbitrary bytes. Object values of a type whose
// name starts with a capital letter are built (as the shared property map),
// others fail, so both outcomes of the factory are reached.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/io/MemoryInputStream.h"
#include "toolkit/style/StyleSheet.h"
#include "toolkit/zssl/Parser.h"

namespace {

class Factory : public lumo::zaf::zssl::ParserObjectFactory {
public:
    bool create(const std::string& type, const lumo::zaf::StylePropertyMap& properties,
                lumo::zaf::StyleValue& value) override {
        if (type.empty() || type[0] < 'A' || type[0] > 'Z') return false;
        value = std::make_shared<const lumo::zaf::StylePropertyMap>(properties);
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lumo::io::MemoryInputStream in(data, data + size);
    lumo::zaf::StyleSheet sheet;
    Factory factory;
    lumo::zaf::zssl::ParseError error;
    lumo::zaf::zssl::parse(in, &error, sheet, factory);
    return 0;
}
