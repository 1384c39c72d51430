#pragma once
// The date of a save as the save screens show it.

#include <string>

namespace tov {

class ContextSummaryDate;

// "yyyy/mm/dd hh:mm:ss" in local time (zeros for a time that cannot be
// converted); "----/--/-- --:--:--" without a date.
std::u16string formatSummaryDate(const ContextSummaryDate* date);

}  // namespace tov
