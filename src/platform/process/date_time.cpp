// The local date and time of the process (date_time.h).
#include "platform/process/date_time.h"

#include <ctime>

namespace marlo {

namespace {
std::optional<LocalTime> fixed;
}

LocalTime local_time_now() {
  if (fixed) return *fixed;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  LocalTime t;
  if (::localtime_r(&now, &tm)) {
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
  }
  return t;
}

void set_fixed_local_time(std::optional<LocalTime> t) { fixed = t; }

}  // namespace marlo
