#pragma once
// Builders of the composite entries of a saved type table. An entry may name
// member entries that come later in the table, so each composite waits in a
// builder until every entry it names exists.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scenario/vm/Type.h"

namespace ystvm {

class TypeCtor {
public:
    virtual ~TypeCtor();
    // Entries the type is built from; an index at or past the table's end
    // never resolves.
    virtual std::vector<std::uint32_t> dependencies() const = 0;
    // A new type made of the loaded entries; null while one of them is missing.
    virtual TypePtr build(const std::vector<TypePtr>& loaded) const = 0;
};

class ArrayTypeCtor final : public TypeCtor {
public:
    ArrayTypeCtor(std::uint32_t count, std::uint32_t element) : count_(count), element_(element) {}
    std::vector<std::uint32_t> dependencies() const override { return {element_}; }
    TypePtr build(const std::vector<TypePtr>& loaded) const override;

private:
    std::uint32_t count_;
    std::uint32_t element_;
};

class TupleTypeCtor final : public TypeCtor {
public:
    explicit TupleTypeCtor(std::vector<std::uint32_t> members) : members_(std::move(members)) {}
    std::vector<std::uint32_t> dependencies() const override { return members_; }
    TypePtr build(const std::vector<TypePtr>& loaded) const override;

private:
    std::vector<std::uint32_t> members_;
};

class RecordTypeCtor final : public TypeCtor {
public:
    explicit RecordTypeCtor(std::vector<std::pair<std::string, std::uint32_t>> members)
        : members_(std::move(members)) {}
    std::vector<std::uint32_t> dependencies() const override;
    TypePtr build(const std::vector<TypePtr>& loaded) const override;

private:
    std::vector<std::pair<std::string, std::uint32_t>> members_;
};

// Builds every entry that has a builder, each once all the entries it names
// exist. Entries without a builder must already be set in `loaded`. Entries
// that contain themselves, directly or through others, or that name an entry
// past the end never resolve: "Failed to read types.". The order of building
// follows the dependencies, so a long chain listed backwards costs no more
// than one listed forwards.
void resolveSavedTypes(std::vector<TypePtr>& loaded, const std::vector<std::unique_ptr<TypeCtor>>& ctors);

}  // namespace ystvm
