// calvoria-pick: a shell script's date picker, answered by Calvoria's panel through the
// org.calvoria.DatePicker1 interface on the session bus (the bus starts Calvoria when needed).

#include <systemd/sd-bus.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "PickArguments.h"

namespace {

// The calling script sees these as the exit status. kBadUsage is not only for bad arguments: a
// missing session bus, a failed call and an answer of the wrong form end with it too.
enum ExitCode { kChosen = 0, kCancelled = 1, kBadUsage = 2, kTimedOut = 5 };

const char* kBusName = "org.calvoria.Calvoria";
const char* kPath = "/org/calvoria/Calvoria";
const char* kInterface = "org.calvoria.DatePicker1";
// Calvoria answers the timeout itself; this only bounds a Calvoria that stopped answering.
const uint64_t kTimeoutSlack = 10000000;

int fail(int code, const std::string& why)
{
  fprintf(stderr, "calvoria-pick: %s\n", why.c_str());
  return code;
}

// Today's date with what the command line gives, at now's time of day; false when that day
// does not exist.
bool preset_of(const PickArguments& args, int64_t* preset)
{
  time_t now = time(nullptr);
  struct tm local = {};
  localtime_r(&now, &local);
  if (args.hasYear)
    local.tm_year = args.year - 1900;
  if (args.month != 0)
    local.tm_mon = args.month - 1;
  if (args.day != 0)
    local.tm_mday = args.day;
  // A negative value makes mktime work out daylight saving for the wanted date. Today's flag, kept
  // for a date in another season, could move the time by an hour.
  local.tm_isdst = -1;
  // mktime rewrites its argument into a real date, so the wanted one is kept for comparison. With
  // month 4 given on the 31st, April 31 becomes May 1; day 1 is not 31, so the result is false.
  struct tm wanted = local;
  time_t value = mktime(&local);
  *preset = static_cast<int64_t>(value);
  return local.tm_mday == wanted.tm_mday && local.tm_mon == wanted.tm_mon;
}

// Each step runs only while r is not negative, so the first failure skips the rest and is
// returned. Options that were not given are left out of the dictionary; "preset" is sent in any
// case.
int append_options(sd_bus_message* m, const PickArguments& args, int64_t preset)
{
  int r = sd_bus_message_open_container(m, 'a', "{sv}");
  if (r >= 0)
    r = sd_bus_message_append(m, "{sv}", "preset", "x", preset);
  if (r >= 0 && args.timeOnly)
    r = sd_bus_message_append(m, "{sv}", "time-only", "b", 1);
  if (r >= 0 && !args.name.empty())
    r = sd_bus_message_append(m, "{sv}", "name", "s", args.name.c_str());
  if (r >= 0 && args.timeout > 0)
    r = sd_bus_message_append(m, "{sv}", "timeout", "u", args.timeout);
  if (r >= 0)
    r = sd_bus_message_close_container(m);
  return r;
}

std::string format_answer(const PickArguments& args, int64_t seconds, const char* iso)
{
  if (args.iso)
    return iso;
  // A format from the command line wins over the defaults, and time-only wins over date with time.
  const char* pattern = !args.dateFormat.empty() ? args.dateFormat.c_str()
                        : args.timeOnly          ? "%H:%M"
                        : args.time              ? "%x %H:%M"
                                                 : "%x";
  time_t value = static_cast<time_t>(seconds);
  struct tm local = {};
  localtime_r(&value, &local);
  // strftime returns 0 when the result does not fit, which would print an empty line, so the
  // buffer grows with the pattern: "%H:%M" has 5 characters and gets 256 + 20 = 276 bytes.
  std::vector<char> text(256 + 4 * strlen(pattern));
  size_t length = strftime(text.data(), text.size(), pattern, &local);
  return std::string(text.data(), length);
}

}  // namespace

int main(int argc, char** argv)
{
  // Without this the program stays in the "C" locale, and %x would ignore the user's date style.
  setlocale(LC_ALL, "");
  PickArguments args;
  std::string error;
  if (!ParsePickArguments(std::vector<std::string>(argv + 1, argv + argc), &args, &error))
    return fail(kBadUsage, error);
  if (args.help) {
    fputs(PickUsage(), stdout);
    return kChosen;
  }
  int64_t preset = 0;
  if (!preset_of(args, &preset))
    return fail(kBadUsage, "there is no such day in that month (--day, --month, --year)");

  sd_bus* bus = nullptr;
  int r = sd_bus_open_user(&bus);
  if (r < 0)
    return fail(kBadUsage, std::string("no session bus: ") + strerror(-r));
  sd_bus_message* call = nullptr;
  sd_bus_message* reply = nullptr;
  sd_bus_error busError = SD_BUS_ERROR_NULL;
  r = sd_bus_message_new_method_call(bus, &call, kBusName, kPath, kInterface, "PickDate");
  if (r >= 0)
    r = append_options(call, args, preset);
  // In microseconds: a timeout of 30 gives 30000000 + 10000000 = 40000000. UINT64_MAX waits
  // without limit, where 0 would mean the library's default.
  uint64_t timeout = args.timeout > 0 ? args.timeout * 1000000ULL + kTimeoutSlack : UINT64_MAX;
  if (r >= 0)
    r = sd_bus_call(bus, call, timeout, &busError, &reply);

  int code = kChosen;
  if (r < 0) {
    // busError stays empty when building the call failed; the message then comes from the negative
    // errno in r.
    const char* name = busError.name != nullptr ? busError.name : "";
    std::string message = busError.message != nullptr ? busError.message : strerror(-r);
    if (strcmp(name, "org.calvoria.DatePicker1.Error.Cancelled") == 0)
      code = fail(kCancelled, message);
    else if (strcmp(name, "org.calvoria.DatePicker1.Error.TimedOut") == 0 ||
             sd_bus_error_has_name(&busError, SD_BUS_ERROR_NO_REPLY) || r == -ETIMEDOUT)
      code = fail(kTimedOut, "timed out: " + message);
    else
      code = fail(kBadUsage,
                  "no date service (" + std::string(name[0] != '\0' ? name : "error") + "): " + message);
  } else {
    int64_t seconds = 0;
    const char* iso = nullptr;
    const char* text = nullptr;
    // iso and text point into reply, so the answer is printed before reply is released below.
    if (sd_bus_message_read(reply, "xss", &seconds, &iso, &text) < 0)
      code = fail(kBadUsage, "the date service gave an answer of the wrong form");
    else
      printf("%s\n", format_answer(args, seconds, iso).c_str());
  }
  // The unref calls accept null, so this also serves when call or reply was never made.
  sd_bus_error_free(&busError);
  sd_bus_message_unref(reply);
  sd_bus_message_unref(call);
  sd_bus_flush_close_unref(bus);
  return code;
}
