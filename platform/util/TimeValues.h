#pragma once
// The current time and its local calendar form (save summaries, the clock the
// scenario can read).

#include <cstdint>

namespace lumo::util {

struct TimeStamp {
    std::int64_t seconds = 0;  // since 1 January 1970, UTC
};

struct LocalDateTime {
    std::int32_t year = 0;
    std::int32_t month = 0;    // 1..12
    std::int32_t day = 0;      // 1..31
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;
    std::int32_t weekday = -1;  // 0 Sunday .. 6; -1 when the conversion failed (then all else is 0)
};

TimeStamp getCurrentTime();
// In the local time zone (TZ).
LocalDateTime toLocalDateTime(TimeStamp time);

}  // namespace lumo::util
