#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scenario/vm/CompositionType.h"

namespace ystvm {

class RecordType final : public CompositionType {
public:
    struct Member {
        std::string name;  // compared byte for byte; not validated
        TypePtr type;
    };

    // A member with a null type throws std::invalid_argument; a size past 32
    // bits throws VMException.
    explicit RecordType(std::vector<Member> members);
    ~RecordType() override;

    std::int32_t form() const override { return kFormRecord; }
    std::uint32_t alignment() const override { return layout_.alignment; }
    std::uint32_t size() const override { return layout_.size; }
    bool equals(const Type* other) const override { return structurallyEqual(this, other); }
    bool hasReferences() const override { return layout_.hasReferences; }

    std::uint32_t memberCount() const override { return static_cast<std::uint32_t>(members_.size()); }
    std::uint32_t memberOffset(std::uint32_t index) const override;
    const TypePtr& memberType(std::uint32_t index) const override;
    std::uint32_t memberIndexAt(std::uint32_t offset) const override { return layout_.indexAt(offset); }

    const Member& member(std::uint32_t index) const;
    // Index of the first member of that name, or the member count.
    std::uint32_t findMember(std::string_view name) const;

private:
    std::vector<Member> members_;
    MemberLayout layout_;
};

}  // namespace ystvm
