/*
 * Formats a save's date item as local-time text for the save screens, with a dash placeholder when
 * there is no item.
 */
#include "save/summary/SummaryDate.h"

#include "engine/context/ContextSummaryItems.h"
#include "platform/log/WideFormat.h"

namespace tov {

std::u16string formatSummaryDate(const ContextSummaryDate* date) {
    if (!date) return u"----/--/-- --:--:--";
    const lumo::util::LocalDateTime t = lumo::util::toLocalDateTime(date->getValue());
    const lumo::log::FormatArg args[] = {t.year, t.month, t.day, t.hour, t.minute, t.second};
    // Each field is zero-padded to its width, so month 3 prints as 03 and second 5 as 05.
    return lumo::log::formatWide(u"%04d/%02d/%02d %02d:%02d:%02d", args, 256);
}

}  // namespace tov
