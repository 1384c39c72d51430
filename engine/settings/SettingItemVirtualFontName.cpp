/*
 * Ties one virtual font's setting to the shared name table. The value that is read and written is
 * the table's face for the virtual id. The choices are the families the lister returns for the
 * table's pitch flags. The list is built on the first count or text request and cached in mutable
 * fields, so later changes to the installed fonts or the flags are not seen. The default lister
 * filters fontconfig families by pitch and by a language chosen from the system code page.
 */
#include "engine/settings/SettingItemVirtualFontName.h"

#include "image/text/freetype/FontFamilyList.h"
#include "platform/text/SystemCodePage.h"
#include "platform/text/TextEncoding.h"
#include "platform/text/Utf8.h"

namespace tov {

SettingItemVirtualFontName::SettingItemVirtualFontName(std::shared_ptr<VirtualFontNameTable> table,
                                                       const std::u16string& virtualId, FontLister lister)
    : SettingItemString(u"VirtualFontName_" + virtualId, table ? table->getTitle(virtualId) : virtualId),
      table_(std::move(table)),
      virtualId_(virtualId),
      lister_(std::move(lister)) {}

std::u16string SettingItemVirtualFontName::getStringValue() const {
    return table_ ? table_->getFontName(virtualId_) : std::u16string();
}

void SettingItemVirtualFontName::setStringValue(const std::u16string& face) {
    if (table_) table_->setFontName(virtualId_, face);
}

const std::vector<std::u16string>& SettingItemVirtualFontName::names() const {
    if (!listed_) {
        // The flag is set before listing, so an absent lister or an empty result is not retried.
        listed_ = true;
        const std::int32_t flags = table_ ? table_->getFlags(virtualId_) : 0;
        if (lister_)
            names_ = lister_((flags & VirtualFontNameTable::kFixed) != 0, (flags & VirtualFontNameTable::kVariable) != 0);
    }
    return names_;
}

std::int32_t SettingItemVirtualFontName::getStringChoiceCount() const {
    return static_cast<std::int32_t>(names().size());
}

const char16_t* SettingItemVirtualFontName::getChoiceText(std::int32_t index) const {
    const auto& list = names();
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return u"";
    return list[static_cast<std::size_t>(index)].c_str();
}

SettingItemVirtualFontName::FontLister SettingItemVirtualFontName::systemFontLister() {
    return [](bool fixedOnly, bool variableOnly) {
        lumo::image::FontFamilyFilter filter;
        filter.fixedOnly = fixedOnly;
        filter.variableOnly = variableOnly;
        switch (lumo::text::systemCodePage()) {
        case lumo::text::kCodePageShiftJis:
            filter.language = "ja";
            break;
        case lumo::text::kCodePageBig5:
            filter.language = "zh-tw";
            break;
        default:
            break;
        }
        std::vector<std::u16string> names;
        for (const std::string& name : lumo::image::listFontFamilies(filter))
            names.push_back(lumo::text::utf8ToUtf16(name));
        return names;
    };
}

}  // namespace tov
