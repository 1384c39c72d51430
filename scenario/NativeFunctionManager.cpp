/*
 * Keeps native functions in registration order under 16-byte keys and turns a scenario's import
 * list into a VM table of {fun, data} records. bindImportFunctions writes the bound marker and the
 * function's index into the row of each import it finds. invoke gets both words back from
 * CALL_NATIVE and checks them before calling. Functions registered after a binding are missing
 * from the table already built.
 */
#include "scenario/NativeFunctionManager.h"

#include <vector>

#include "platform/io/LittleEndian.h"
#include "scenario/ScenarioLog.h"
#include "scenario/file/SecOption.h"
#include "scenario/vm/ArrayType.h"
#include "scenario/vm/PrimitiveType.h"
#include "scenario/vm/RecordType.h"
#include "scenario/vm/RefTarget.h"

namespace tov {

namespace {

constexpr std::size_t kKeySize = 16;

// Lowercase hex of every byte, two digits each, for the log line of an unknown import.
std::string hexDigits(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : bytes) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 15]);
    }
    return text;
}

ystvm::TypePtr makeTableType(std::uint32_t count) {
    auto word = std::make_shared<ystvm::PrimitiveType>(ystvm::kKindInt64);
    auto entry = std::make_shared<ystvm::RecordType>(
        std::vector<ystvm::RecordType::Member>{{"fun", word}, {"data", word}});
    return ystvm::makeArrayType(std::move(entry), count);
}

// Walks a reference from the table to row index, then copies it once per member, because selecting
// a member changes the reference it is called on.
void setEntry(ystvm::Object* table, std::uint32_t index, std::int64_t entry, std::int64_t data) {
    ystvm::RefTarget element{table, 0, table->type().get()};
    element.selectArrayElement(index);
    ystvm::RefTarget member = element;
    member.selectRecordMember(0);
    member.int64Ptr().store(entry);
    member = element;
    member.selectRecordMember(1);
    member.int64Ptr().store(data);
}

}  // namespace

std::string makeNativeKey(std::uint32_t first, std::uint16_t second, std::uint16_t third,
                          const std::array<std::uint8_t, 8>& rest) {
    std::string key;
    key.reserve(kKeySize);
    lumo::io::appendU32Le(key, first);
    lumo::io::appendU16Le(key, second);
    lumo::io::appendU16Le(key, third);
    for (std::uint8_t byte : rest) key.push_back(static_cast<char>(byte));
    return key;
}

void NativeFunctionManager::registerFunction(std::uint32_t first, std::uint16_t second, std::uint16_t third,
                                             const std::array<std::uint8_t, 8>& rest, NativeFunction function) {
    // The index is taken before the insert and the function is pushed only when the insert
    // happens, so registry indexes always match positions in functions_.
    const auto index = static_cast<std::uint32_t>(functions_.size());
    if (registry_.emplace(makeNativeKey(first, second, third, rest), index).second)
        functions_.push_back(std::move(function));
}

bool NativeFunctionManager::bindImportFunctions(const std::shared_ptr<SecOptionTuple>& imports) {
    if (!imports || imports->elements.empty()) return true;

    const auto count = static_cast<std::uint32_t>(imports->elements.size());
    // The table is filled on the side and stored only after every element passes, so a failure
    // never leaves a half-bound table; it also drops any table bound earlier.
    ystvm::ObjectPtr table = ystvm::Object::create(makeTableType(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto* block = dynamic_cast<const SecOptionBinary*>(imports->elements[i].get());
        if (!block) {
            table_.reset();
            return false;
        }
        if (block->value.empty()) continue;
        const auto found = registry_.find(block->value);
        if (found == registry_.end()) {
            logError("Native function '%s' specified by scenario program is not found.",
                     lumo::log::FormatArg(hexDigits(block->value)));
            table_.reset();
            return false;
        }
        setEntry(table.get(), i, kBoundEntry, found->second);
    }
    table_ = std::move(table);
    return true;
}

void NativeFunctionManager::invoke(ystvm::ExecutionContext& context, std::int64_t entry, std::int64_t data) {
    // With four registered functions, data 0 to 3 passes, while 4 or -1 raises.
    if (entry != kBoundEntry || data < 0 || static_cast<std::uint64_t>(data) >= functions_.size())
        ystvm::raise("Invalid native function call.");
    const NativeFunction& function = functions_[static_cast<std::size_t>(data)];
    // An empty std::function registered as a native is rejected here instead of throwing when it
    // is called.
    if (!function) ystvm::raise("Invalid native function call.");
    function(context);
}

}  // namespace tov
