#pragma once
// The features the running game depends on, as the scenario requested them.
// A game holder: the record is the feature-id set form with no tag, so every
// save and every history point carries it, and a game that needs a feature
// this installation lacks cannot be loaded.

#include <memory>
#include <string>

#include "save/features/FeatureIdSet.h"
#include "scenario/exec/ContextHolder.h"

namespace tov {

class FeatureMap;
class SecReader;

class GameFeatureRequest : public ContextHolder {
public:
    // The reader must outlive the request; either may be null.
    GameFeatureRequest(const SecReader* reader, std::shared_ptr<FeatureMap> features)
        : reader_(reader), features_(std::move(features)) {}

    bool reset() override;
    void save(lumo::io::OutputStream& out) override;
    // False, with the requests unchanged, when a feature of the record is not
    // available.
    bool load(lumo::io::InputStream& in) override;

    void add(const std::u16string& id) { requested_.insert(id); }
    void remove(const std::u16string& id) { requested_.erase(id); }
    void clear() { requested_.clear(); }
    const FeatureIdSet& getRequested() const { return requested_; }

private:
    FeatureIdSet requested_;
    const SecReader* reader_;
    std::shared_ptr<FeatureMap> features_;
};

}  // namespace tov
