/*
 * Turns the command line into a PickArguments in one pass from left to right. Each argument is
 * split into a name and perhaps a value, the name is looked up in a table, and the kind found
 * there decides whether a value is needed and how it is stored. Numbers are checked against a
 * range before they are stored. The first bad argument ends the pass with a reason, leaving the
 * result partly filled.
 */
#include "PickArguments.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// The last two kinds are accepted and dropped; kIgnoredValue still uses up its value, so that the
// value is not read as the next option.
enum class Kind { kFlag, kText, kNumber, kIgnored, kIgnoredValue };

struct Option {
  const char* name;
  Kind kind;
};

// zenity's options that only shape its own window are taken and ignored, so a script that
// passes them still runs.
const Option kOptions[] = {
    {"help", Kind::kFlag},
    {"calendar", Kind::kFlag},
    {"time", Kind::kFlag},
    {"time-only", Kind::kFlag},
    {"iso", Kind::kFlag},
    {"title", Kind::kText},
    {"text", Kind::kText},
    {"name", Kind::kText},
    {"ok-label", Kind::kText},
    {"date-format", Kind::kText},
    {"day", Kind::kNumber},
    {"month", Kind::kNumber},
    {"year", Kind::kNumber},
    {"timeout", Kind::kNumber},
    {"modal", Kind::kIgnored},
    {"width", Kind::kIgnoredValue},
    {"height", Kind::kIgnoredValue},
    {"window-icon", Kind::kIgnoredValue},
    {"cancel-label", Kind::kIgnoredValue},
    {"attach", Kind::kIgnoredValue},
};

// Matches whole names without the dashes; abbreviations are unknown. The pointer is into the
// static table.
const Option* find_option(const std::string& name)
{
  for (const Option& option : kOptions) {
    if (name == option.name)
      return &option;
  }
  return nullptr;
}

bool read_number(const std::string& text, long* value)
{
  if (text.empty())
    return false;
  // strtol reports overflow only through errno and does not clear it, so an old error would reject
  // a good number.
  errno = 0;
  char* end = nullptr;
  long result = strtol(text.c_str(), &end, 10);
  // Text left after the digits fails ("5x"), as does a number that would not fit the later cast to
  // int.
  if (errno != 0 || *end != '\0' || result < INT_MIN || result > INT_MAX)
    return false;
  *value = result;
  return true;
}

bool take_number(const std::string& name, const std::string& text, PickArguments* result, std::string* error)
{
  long value = 0;
  if (!read_number(text, &value)) {
    *error = "--" + name + " takes a whole number, not \"" + text + "\"";
    return false;
  }
  struct Range {
    const char* name;
    long low, high;
  };
  // Zero is refused for day, month and year because it stands for "today's" in the result; for
  // timeout it means none.
  const Range ranges[] = {{"day", 1, 31}, {"month", 1, 12}, {"year", 1, 9999}, {"timeout", 0, INT_MAX}};
  for (const Range& range : ranges) {
    if (name == range.name && (value < range.low || value > range.high)) {
      *error = "--" + name + " must be " + std::to_string(range.low) + " to " + std::to_string(range.high) +
               ", not " + text;
      return false;
    }
  }
  // The last branch takes whatever name is left, so a new kNumber option needs its own branch here
  // and a row in the ranges.
  if (name == "day")
    result->day = static_cast<int>(value);
  else if (name == "month")
    result->month = static_cast<int>(value);
  else if (name == "year")
    result->year = static_cast<int>(value), result->hasYear = true;
  else
    result->timeout = static_cast<uint32_t>(value);
  return true;
}

}  // namespace

bool ParsePickArguments(const std::vector<std::string>& args, PickArguments* result, std::string* error)
{
  *result = PickArguments();
  for (size_t i = 0; i < args.size(); i++) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0 || arg.size() == 2) {
      *error = "unexpected argument \"" + arg + "\" (see --help)";
      return false;
    }
    size_t equals = arg.find('=');
    // The first '=' splits: "--day=5" has it at 5, so 3 characters from 2 give "day", and
    // "--text=a=b" keeps "a=b".
    std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    const Option* option = find_option(name);
    if (option == nullptr) {
      *error = "unknown option --" + name + " (see --help)";
      return false;
    }
    bool takesValue = option->kind != Kind::kFlag && option->kind != Kind::kIgnored;
    std::string value;
    if (equals != std::string::npos) {
      if (!takesValue) {
        *error = "--" + name + " takes no value";
        return false;
      }
      value = arg.substr(equals + 1);
    } else if (takesValue) {
      if (i + 1 >= args.size()) {
        *error = "--" + name + " needs a value";
        return false;
      }
      // The next argument is taken whatever it looks like: "--text --time" sets the name to
      // "--time".
      value = args[++i];
    }
    if (option->kind == Kind::kNumber) {
      if (!take_number(name, value, result, error))
        return false;
    } else if (option->kind == Kind::kText) {
      if (name == "date-format")
        result->dateFormat = value;
      else
        result->name = value;  // the last of --title, --text, --name and --ok-label counts
    } else if (name == "help") {
      // Parsing goes on after help, so a later bad option still fails.
      result->help = true;
    } else if (name == "time") {
      result->time = true;
    } else if (name == "time-only") {
      result->timeOnly = true;
    } else if (name == "iso") {
      result->iso = true;
    }
  }
  return true;
}

const char* PickUsage()
{
  return "Usage: calvoria-pick [OPTION...]\n"
         "Asks the user for a date (and time) in Calvoria's panel and prints it.\n"
         "\n"
         "  --calendar           accepted for zenity's sake (a date is what it asks for)\n"
         "  --title=T, --text=T, --name=N, --ok-label=N\n"
         "                       the requester's name on the confirm button (the last counts)\n"
         "  --day=D --month=M --year=Y\n"
         "                       preset the date (the rest is today's; the time of day is now's)\n"
         "  --date-format=FMT    print the answer with this strftime pattern (default %x)\n"
         "  --time               print date and time (%x %H:%M)\n"
         "  --time-only          ask for a time of day only; print %H:%M\n"
         "  --iso                print ISO 8601 (2026-12-25T14:30:00+01:00)\n"
         "  --timeout=S          give up after S seconds\n"
         "  --help               this text\n"
         "\n"
         "Exit status: 0 chosen (printed on standard output), 1 cancelled, 5 timed out,\n"
         "2 bad usage or no date service. Calvoria is started when it is not running.\n";
}
