#pragma once
// The summary item "Feat": the features a saved game depends on, in the
// feature-id set form, so the load screen can refuse the save without
// loading it.

#include <cstdint>
#include <memory>

#include "engine/context/ContextSummaryItem.h"
#include "save/features/FeatureIdSet.h"
#include "scenario/file/SecFormat.h"

namespace tov {

inline constexpr std::uint32_t kSummaryTagFeatureIdSet = makeTag("Feat");

class ContextSummaryFeatureIdSet : public ContextSummaryItem {
public:
    explicit ContextSummaryFeatureIdSet(FeatureIdSet ids) : ids_(std::move(ids)) {}
    std::uint32_t getTypeTag() const override { return kSummaryTagFeatureIdSet; }
    void write(lumo::io::OutputStream& out) const override { writeFeatureIdSet(out, ids_); }
    std::int32_t getSize() const override { return featureIdSetSize(ids_); }
    const FeatureIdSet& getIds() const { return ids_; }

    class Type : public ContextSummaryItem::Type {
    public:
        static const Type& instance();
        std::uint32_t getTypeTag() const override { return kSummaryTagFeatureIdSet; }
        std::shared_ptr<ContextSummaryItem> read(lumo::io::InputStream& in, std::uint64_t bytesLeft) const override;
    };

private:
    FeatureIdSet ids_;
};

}  // namespace tov
