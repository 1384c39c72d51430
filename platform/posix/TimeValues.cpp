/*
 * Reads the wall clock in whole seconds and splits a timestamp into local calendar fields with
 * localtime_r.
 */
#include "platform/util/TimeValues.h"

#include <ctime>

namespace lumo::util {

TimeStamp getCurrentTime() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return TimeStamp{static_cast<std::int64_t>(ts.tv_sec)};
}

LocalDateTime toLocalDateTime(TimeStamp time) {
    LocalDateTime out;
    const auto t = static_cast<std::time_t>(time.seconds);
    // A value that time_t cannot hold, or that localtime_r rejects, returns a default-constructed
    // LocalDateTime.
    if (static_cast<std::int64_t>(t) != time.seconds) return out;
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return out;
    out.year = tm.tm_year + 1900;
    out.month = tm.tm_mon + 1;
    out.day = tm.tm_mday;
    out.hour = tm.tm_hour;
    out.minute = tm.tm_min;
    out.second = tm.tm_sec;
    out.weekday = tm.tm_wday;
    return out;
}

}  // namespace lumo::util
