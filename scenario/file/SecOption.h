#pragma once
// The scenario's option tree: maps, tuples and typed leaves read from the
// "OPTN" chunk. Nodes live in shared pointers; a node's class is its kind.
// Lookups never throw: absent keys and nodes of another class give the
// caller's default or an empty pointer.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/io/MemoryInputStream.h"

namespace tov {

class SecOption {
public:
    virtual ~SecOption();
};
using SecOptionPtr = std::shared_ptr<SecOption>;

class SecOptionMap final : public SecOption {
public:
    // std::string compares its bytes unsigned, shorter first on a common prefix.
    using Entries = std::map<std::string, SecOptionPtr>;

    ~SecOptionMap() override;
    SecOptionPtr find(const std::string& key) const;

    Entries entries;
};

class SecOptionTuple final : public SecOption {
public:
    ~SecOptionTuple() override;

    std::vector<SecOptionPtr> elements;
};

class SecOptionInteger final : public SecOption {
public:
    explicit SecOptionInteger(std::int32_t v) : value(v) {}
    std::int32_t value;
};

class SecOptionString final : public SecOption {
public:
    explicit SecOptionString(std::u16string v) : value(std::move(v)) {}
    std::u16string value;
};

// A position in the code stream.
class SecOptionLabel final : public SecOption {
public:
    explicit SecOptionLabel(std::int32_t v) : value(v) {}
    std::int32_t value;
};

// An index into the resource table.
class SecOptionResource final : public SecOption {
public:
    explicit SecOptionResource(std::int32_t v) : value(v) {}
    std::int32_t value;
};

class SecOptionBinary final : public SecOption {
public:
    explicit SecOptionBinary(std::string v) : value(std::move(v)) {}
    std::string value;
};

using SecOptionMapPtr = std::shared_ptr<SecOptionMap>;
using SecOptionTuplePtr = std::shared_ptr<SecOptionTuple>;

// Reads one node and everything below it. Nesting is followed with a heap
// stack, so a deep tree cannot exhaust the call stack. Malformed data throws
// IOFormatException; a kind above 6 throws IOException.
SecOptionPtr readOptionNode(lumo::io::MemoryInputStream& in, std::int32_t codePage);

std::shared_ptr<SecOptionMap> castToOptionMap(const SecOptionPtr& node);
std::shared_ptr<SecOptionTuple> castToOptionTuple(const SecOptionPtr& node);
std::shared_ptr<SecOptionInteger> castToOptionInteger(const SecOptionPtr& node);
std::shared_ptr<SecOptionString> castToOptionString(const SecOptionPtr& node);

std::int32_t getOptionInt(const SecOptionMapPtr& map, const std::string& key, std::int32_t defaultValue);
std::u16string getOptionString(const SecOptionMapPtr& map, const std::string& key,
                               const std::u16string& defaultValue);

}  // namespace tov
