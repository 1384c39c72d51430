#pragma once
// Which scenario resources have been shown or played, over every play: one bit
// per entry of the scenario's resource table, set by the scenario reader each
// time it hands out the entry, kept with the persistent system data by name so
// that the marks survive a scenario whose table was reordered.
//
// Record: for each marked resource with a name, in index order, the name (an
// int32 byte count and the bytes as the scenario stores them); then an int32 0.

#include <cstdint>

#include "platform/util/BitArray.h"
#include "scenario/exec/ContextHolder.h"

namespace tov {

class SecReader;

class ResourceReadCheckList final : public ContextHolder {
public:
    static constexpr std::uint32_t kMaxNameBytes = 1048576;

    // Attaches the marks to the reader, which must outlive the list; the
    // destructor detaches them. A new list is in its reset state.
    explicit ResourceReadCheckList(SecReader& reader);
    ~ResourceReadCheckList() override;
    ResourceReadCheckList(const ResourceReadCheckList&) = delete;
    ResourceReadCheckList& operator=(const ResourceReadCheckList&) = delete;

    // False for an index outside the resource table.
    bool isUsed(std::int32_t index) const;
    // An index outside the resource table is ignored.
    void markUsed(std::int32_t index);
    // The resources the marks cover: the scenario's table at the last reset.
    std::int32_t resourceCount() const { return static_cast<std::int32_t>(used_.bitCount()); }

    // One clear bit per resource of the scenario.
    bool reset() override;
    void save(lumo::io::OutputStream& out) override;
    // Names the scenario no longer has are skipped. Short data or a name over
    // the limit throws lumo::io::IOFormatException; the names read before stay
    // marked.
    bool load(lumo::io::InputStream& in) override;
    bool afterLoad() override { return true; }

private:
    SecReader& reader_;
    lumo::util::BitArray used_;
};

}  // namespace tov
