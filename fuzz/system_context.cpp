// Fuzzes the persistent-data file reader through its path, with two holders
// whose records are a length and that many bytes. Whatever the file, the read
// ends in one of its codes; a file that loads leaves each holder with no more
// than the body held.

#include <cstdint>
#include <vector>

#include "engine/context/ContextManager.h"
#include "fuzz/InputFile.h"
#include "platform/io/StreamReadWrite.h"

namespace {

class SizedHolder final : public tov::ContextHolder {
public:
    bool reset() override {
        bytes.clear();
        return true;
    }
    void save(lumo::io::OutputStream& out) override {
        lumo::io::writeUInt32(out, static_cast<std::uint32_t>(bytes.size()));
        if (!bytes.empty()) out.write(bytes.data(), bytes.size());
    }
    bool load(lumo::io::InputStream& in) override {
        bytes = lumo::io::readBytes(in, lumo::io::readUInt32(in));
        return true;
    }
    std::vector<std::uint8_t> bytes;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string path = velmarin::fuzz::inputAsFile(data, size);
    if (path.empty()) return 0;
    SizedHolder first;
    SizedHolder second;
    tov::ContextManager manager;
    manager.setKey(0x5A);
    manager.addSystemHolder(&first);
    manager.addSystemHolder(&second);
    const std::int32_t result = manager.readSystemContextFile(path, u"TOV5 SYSTEM CONTEXT FILE:T:1", 3);
    if (result < 0 || result > 6) __builtin_trap();
    if (result == 0 && first.bytes.size() + second.bytes.size() + 8 > size) __builtin_trap();
    if (result != 0 && (!first.bytes.empty() || !second.bytes.empty())) __builtin_trap();
    return 0;
}
