// Fuzzes the saved object graph reader: type table, objects with conversion
// into a fixed set of current types, fix-ups, and one trailing reference, with
// code pointers mapped onto a small code space with zones and anchors.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/code/ObjectStreamTOV5.h"
#include "scenario/vm/ObjectReader.h"
#include "scenario/vm/ValueWalk.h"

namespace {

std::shared_ptr<ystvm::TypeManager> currentTypes() {
    auto types = std::make_shared<ystvm::TypeManager>();
    const ystvm::TypePtr i32 = std::make_shared<ystvm::PrimitiveType>(ystvm::kKindInt32);
    types->registerType(i32, "Int");
    types->registerType(std::make_shared<ystvm::PrimitiveType>(ystvm::kKindDouble), "Real");
    types->registerType(std::make_shared<ystvm::RecordType>(std::vector<ystvm::RecordType::Member>{
                            {"a", i32}, {"o", std::make_shared<ystvm::PrimitiveType>(ystvm::kKindObjectRef)},
                            {"r", std::make_shared<ystvm::PrimitiveType>(ystvm::kKindValueRef)}}),
                        "Rec");
    types->registerType(ystvm::makeArrayType(i32, 4), "List");
    return types;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto types = currentTypes();
    static const std::vector<std::uint8_t> code(256, 0x2A);
    static const std::vector<tov::CodeZone> zones = {
        tov::CodeZone{"a", 0, {tov::ZoneAnchorBlock{false, 4, 1, {0, 8, 16}}}}, tov::CodeZone{"b", 128, {}}};
    lumo::io::MemoryInputStream in(data, data + size);
    ystvm::ObjectReader<tov::ObjectReaderTOV5Stream> reader(
        tov::ObjectReaderTOV5Stream(in, tov::CodeSpace{code, zones}, {}), types);
    std::vector<ystvm::ObjectPtr> objects;
    try {
        reader.readTypes();
        reader.readObjects();
        reader.applyFixups();
        reader.readReference();
    } catch (const ystvm::VMException&) {
    } catch (const lumo::io::IOException&) {
    }
    // Fix-ups may close cycles; open them again so that nothing leaks.
    // The table holds the objects read before a failure, which may be fewer than it announced.
    for (std::int64_t i = 0; ystvm::ObjectPtr object = reader.objectAt(i); ++i) objects.push_back(std::move(object));
    for (const ystvm::ObjectPtr& object : objects) {
        ystvm::releaseValueReferences(object.get(), 0, object->type().get());
        std::memset(object->data(), 0, object->size());
    }
    return 0;
}
