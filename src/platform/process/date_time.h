#pragma once
// The local date and time, as DOS gave them to the program.
#include <optional>

namespace marlo {

struct LocalTime {
  int year = 1980;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
};

// The date and time now, in the machine's time zone (or the fixed one).
LocalTime local_time_now();

// For tests: while set, local_time_now gives this instead of the clock.
void set_fixed_local_time(std::optional<LocalTime> t);

}  // namespace marlo
