#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

// Sets TZ for the object's lifetime (local time, week days and dates follow it) and restores
// the zone before.
class TimeZoneGuard {
 public:
  explicit TimeZoneGuard(const char* zone)
  {
    if (const char* old = getenv("TZ"); old != nullptr)
      fOld = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZoneGuard()
  {
    if (fOld)
      setenv("TZ", fOld->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

  TimeZoneGuard(const TimeZoneGuard&) = delete;
  TimeZoneGuard& operator=(const TimeZoneGuard&) = delete;

 private:
  std::optional<std::string> fOld;
};
