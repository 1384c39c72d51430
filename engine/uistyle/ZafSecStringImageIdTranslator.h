#pragma once
// Image names of the style sheet are scenario resource names: the id is the
// resource's index, -1 for an empty name or one the scenario lacks.

#include "scenario/file/SecReader.h"
#include "toolkit/style/StringImageIdTranslator.h"

namespace tov {

class ZafSecStringImageIdTranslator : public lumo::zaf::StringImageIdTranslator {
public:
    // reader stays the caller's and must outlive the translator.
    explicit ZafSecStringImageIdTranslator(const SecReader& reader) : reader_(reader) {}

    std::int32_t translate(const std::string& name) override {
        return name.empty() ? -1 : reader_.findResourceIndex(name);
    }

private:
    const SecReader& reader_;
};

}  // namespace tov
