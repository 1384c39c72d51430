#pragma once
// A folder of an archive: its children by name, each with typed properties and,
// for a sub-collection, the collection once it has been read.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace gar {

class BlockAllocationTable;
class GarFieldReader;

// Kinds of child ("CTYPE").
inline constexpr std::uint32_t kChildFile = 0;
inline constexpr std::uint32_t kChildCollection = 1;
inline constexpr std::uint32_t kChildExternal = 2;

class Collection {
public:
    struct Child {
        std::map<std::string, std::string, std::less<>> properties;  // name -> raw value bytes
        std::shared_ptr<Collection> collection;

        // A value whose type byte or length does not match counts as absent.
        std::optional<std::string_view> getString(std::string_view name) const;
        std::optional<std::uint32_t> getInt32(std::string_view name) const;
        std::optional<std::uint64_t> getInt64(std::string_view name) const;
        // "CTYPE", 0 when it is absent.
        std::uint32_t kind() const { return getInt32("CTYPE").value_or(kChildFile); }
    };
    using Children = std::map<std::string, Child, std::less<>>;

    explicit Collection(Collection* parent) : parent_(parent) {}
    ~Collection();
    Collection(const Collection&) = delete;
    Collection& operator=(const Collection&) = delete;

    // Reads the body of block blockId; throws gar::IOException.
    static std::shared_ptr<Collection> read(GarFieldReader& in, const BlockAllocationTable& table,
                                            std::uint32_t blockId, Collection* parent);

    Children& children() { return children_; }
    const Children& children() const { return children_; }
    Child* find(std::string_view name);
    Collection* parent() const { return parent_; }

private:
    bool addChild(Child child);

    Children children_;
    Collection* parent_;
    bool modified_ = false;
};

}  // namespace gar
