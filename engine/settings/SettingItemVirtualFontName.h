#pragma once
// The player's face for one virtual font: a string choice among the
// installed outline font families (fixed or variable pitch as the virtual font
// asks), stored as "VirtualFontName_" + its id.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/settings/SettingItemBases.h"
#include "engine/settings/VirtualFontNameTable.h"

namespace tov {

class SettingItemVirtualFontName final : public SettingItemString {
public:
    // The installed families for the pitch flags, listed once on first use.
    using FontLister = std::function<std::vector<std::u16string>(bool fixedOnly, bool variableOnly)>;

    SettingItemVirtualFontName(std::shared_ptr<VirtualFontNameTable> table, const std::u16string& virtualId,
                               FontLister lister = systemFontLister());

    std::int32_t getKind() const override { return kKindStringChoice; }
    std::u16string getStringValue() const override;
    void setStringValue(const std::u16string& face) override;
    std::int32_t getStringChoiceCount() const override;
    // Empty outside the list.
    const char16_t* getChoiceText(std::int32_t index) const override;

    // Families from fontconfig, in the language of the system code page
    // (932 Japanese, 950 traditional Chinese) when it names one.
    static FontLister systemFontLister();

private:
    const std::vector<std::u16string>& names() const;

    std::shared_ptr<VirtualFontNameTable> table_;
    std::u16string virtualId_;
    FontLister lister_;
    mutable bool listed_ = false;
    mutable std::vector<std::u16string> names_;
};

}  // namespace tov
