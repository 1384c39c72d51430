#pragma once
// The registry of the engine functions scenario code may call. Services
// register their natives under 16-byte identifiers; the scenario's import
// list is then bound into the native function table, a VM array of
// {int64 "fun", int64 "data"} records that CALL_NATIVE indexes.
//
// Scenario code can write to that table like to any object, so it holds no
// addresses: "fun" is a fixed marker of a bound entry and "data" an index into
// this registry, both checked on every call.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "scenario/vm/ExecutionContext.h"
#include "scenario/vm/Object.h"

namespace tov {

class SecOptionTuple;

using NativeFunction = std::function<void(ystvm::ExecutionContext&)>;

// The identifier's 16 bytes as a scenario's import list holds them: the first
// part and the next two little-endian, then the eight bytes in order.
std::string makeNativeKey(std::uint32_t first, std::uint16_t second, std::uint16_t third,
                          const std::array<std::uint8_t, 8>& rest);

class NativeFunctionManager final : public ystvm::NativeInvoker {
public:
    // The "fun" word of a bound table entry; unbound entries hold 0.
    static constexpr std::int64_t kBoundEntry = 1;

    NativeFunctionManager() = default;
    NativeFunctionManager(const NativeFunctionManager&) = delete;
    NativeFunctionManager& operator=(const NativeFunctionManager&) = delete;

    // A key registered before keeps its first function; the new one is dropped.
    void registerFunction(std::uint32_t first, std::uint16_t second, std::uint16_t third,
                          const std::array<std::uint8_t, 8>& rest, NativeFunction function);

    // Builds the table from the "IMPORT_FUNS" tuple of 16-byte blocks (an
    // empty block leaves its entry unbound). An absent or empty list succeeds
    // and keeps the table as it was. An element that is no byte block fails
    // silently; an unregistered key is logged and fails. A failure leaves no
    // table.
    bool bindImportFunctions(const std::shared_ptr<SecOptionTuple>& imports);

    // Null until a binding succeeded.
    const ystvm::ObjectPtr& nativeFunctionTable() const { return table_; }

    // CALL_NATIVE's call through a table entry. Words this manager did not
    // write raise "Invalid native function call.".
    void invoke(ystvm::ExecutionContext& context, std::int64_t entry, std::int64_t data) override;

private:
    std::map<std::string, std::uint32_t> registry_;  // key -> index into functions_
    // A deque keeps every function in place while a native registers more.
    std::deque<NativeFunction> functions_;
    ystvm::ObjectPtr table_;
};

}  // namespace tov
