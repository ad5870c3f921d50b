#include "LibicalCalendar.h"

#include <CalendarMath.h>
#include <Utf8Text.h>
#include <libical/ical.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>

namespace {

// Components nest a few levels (VCALENDAR, VEVENT, VALARM); anything deeper is no calendar,
// and libical frees a tree recursively.
constexpr int kMaxDepth = 32;
// An all-day span longer than the years shown cannot show more.
constexpr int32 kMaxSpanDays = 4 * 366;

struct Moment {
  icaltimetype time;
  const icaltimezone* zone;  // null: floating (local) time, or a date
};

// The moment of a time in its zone; a floating time is local time, as mktime reads it.
time_t MomentOf(const Moment& moment)
{
  if (moment.zone != nullptr)
    return icaltime_as_timet_with_zone(moment.time, moment.zone);
  struct tm broken = {};
  broken.tm_year = moment.time.year - 1900;
  broken.tm_mon = moment.time.month - 1;
  broken.tm_mday = moment.time.day;
  broken.tm_hour = moment.time.hour;
  broken.tm_min = moment.time.minute;
  broken.tm_sec = moment.time.second;
  broken.tm_isdst = -1;
  return mktime(&broken);
}

// A moment converted once: zone conversions are the expansion's main cost.
struct Instance {
  Instance(const Moment& moment, icalcomponent* component)
      : when(moment), seconds(moment.time.is_date ? 0 : MomentOf(moment)), event(component)
  {
  }
  Moment when;
  time_t seconds;
  icalcomponent* event;
};

bool StartsWith(const std::string& line, const char* word)
{
  return strncasecmp(line.c_str(), word, strlen(word)) == 0;
}

// A zone of the system's zone database, or null. libical loads the database lazily into
// shared tables and finds a zone by comparing its name with every other; files expand on
// several threads at once, so the look-up goes one at a time, through the names already found.
// Converting times in a zone is libical's own locked work.
const icaltimezone* SystemZone(const char* tzid)
{
  static std::mutex lookup;
  static std::map<std::string, const icaltimezone*, std::less<>> found;
  std::lock_guard<std::mutex> guard(lookup);
  auto known = found.find(std::string_view(tzid));
  if (known != found.end())
    return known->second;
  const icaltimezone* zone = icaltimezone_get_builtin_timezone_from_tzid(tzid);
  if (zone == nullptr)
    zone = icaltimezone_get_builtin_timezone(tzid);
  // Unknown names too: a file full of them asks once each.
  if (found.size() < 4096)
    found.emplace(tzid, zone);
  return zone;
}

// The zone a property's value means: UTC for a "Z" time, its TZID looked up in the file's
// VTIMEZONEs and then in the system's zone database, else none (floating, shown as local time).
// libical leaves the TZID of RDATE and EXDATE unread, so every value goes through here.
const icaltimezone* ZoneOf(icalproperty* property, icalcomponent* event, const icaltimetype& value)
{
  if (value.is_date)
    return nullptr;
  if (icaltime_is_utc(value))
    return icaltimezone_get_utc_timezone();
  icalparameter* parameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
  const char* tzid = parameter != nullptr ? icalparameter_get_tzid(parameter) : nullptr;
  if (tzid == nullptr || *tzid == '\0')
    return nullptr;
  for (icalcomponent* c = event; c != nullptr; c = icalcomponent_get_parent(c)) {
    if (icaltimezone* zone = icalcomponent_get_timezone(c, tzid))
      return zone;
  }
  return SystemZone(tzid);
}

int32 DateKeyOf(const icaltimetype& time)
{
  return time.year * 10000 + time.month * 100 + time.day;
}

// Days since 1970-01-01 of a calendar date (a day past the month's end counts on), by
// arithmetic: the C library's time functions share one lock, and files expand on several
// threads at once.
int64 DayNumber(int32 year, int32 month, int32 day)
{
  int64 y = static_cast<int64>(year) - (month <= 2 ? 1 : 0);
  int64 era = (y >= 0 ? y : y - 399) / 400;
  int64 yearOfEra = y - era * 400;
  int64 dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  int64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// The calendar date of a day since 1970-01-01.
void DateOfDay(int64 number, int32* year, int32* month, int32* day)
{
  number += 719468;
  int64 era = (number >= 0 ? number : number - 146096) / 146097;
  int64 dayOfEra = number - era * 146097;
  int64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  int64 shifted = (5 * dayOfYear + 2) / 153;
  *day = static_cast<int32>(dayOfYear - (153 * shifted + 2) / 5 + 1);
  *month = static_cast<int32>(shifted < 10 ? shifted + 3 : shifted - 9);
  *year = static_cast<int32>(yearOfEra + era * 400 + (*month <= 2 ? 1 : 0));
}

// The same instance: equal dates when either is a date, else the same moment.
bool SameInstance(const Instance& a, const Instance& b)
{
  if (a.when.time.is_date || b.when.time.is_date)
    return DateKeyOf(a.when.time) == DateKeyOf(b.when.time);
  return a.seconds == b.seconds;
}

// Equal wall-clock fields: two times of one zone.
bool SameFields(const icaltimetype& a, const icaltimetype& b)
{
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second;
}

bool HasTime(const icaltimetype& time)
{
  // libical calls years after 3000 invalid; a calendar may still hold them.
  return !icaltime_is_null_time(time) && time.year >= 1 && time.year <= 9999 && time.month >= 1 &&
         time.month <= 12 && time.day >= 1 && time.day <= 31;
}

bool Cancelled(icalcomponent* event)
{
  return icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED;
}

// The start of an event in its own zone; a null time when it has none.
Moment StartOf(icalcomponent* event)
{
  icalproperty* property = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
  if (property == nullptr)
    return {icaltime_null_time(), nullptr};
  icaltimetype start = icalproperty_get_dtstart(property);
  if (!HasTime(start))
    return {icaltime_null_time(), nullptr};
  return {start, ZoneOf(property, event, start)};
}

// The days an all-day event covers: DTEND (exclusive) or DURATION, else its one day.
int32 DaysOf(icalcomponent* event, const icaltimetype& start)
{
  int64 days = 1;
  icalproperty* end = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY);
  icalproperty* duration = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY);
  if (end != nullptr) {
    icaltimetype until = icalproperty_get_dtend(end);
    if (HasTime(until))
      days = DayNumber(until.year, until.month, until.day) - DayNumber(start.year, start.month, start.day);
  } else if (duration != nullptr) {
    icaldurationtype length = icalproperty_get_duration(duration);
    if (!length.is_neg)
      days = static_cast<int64>(length.weeks) * 7 + length.days;
  }
  return static_cast<int32>(std::clamp<int64>(days, 1, kMaxSpanDays));
}

// A SUMMARY as a name: valid UTF-8, control characters (folded line breaks) as blanks.
std::string SummaryOf(icalcomponent* event)
{
  const char* summary = icalcomponent_get_summary(event);
  if (summary == nullptr)
    return " - no info -";
  std::string text = ValidUtf8(summary);
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      c = ' ';
  }
  return text;
}

// libical 3.0.16 steps a rule finer than a day one period at a time until a date part
// matches; a day part that can never match (BYMONTHDAY=31 in April) never returns. Such rules
// are never in a calendar of appointments: their series show their start only.
bool Expandable(const icalrecurrencetype& rule)
{
  if (rule.freq == ICAL_NO_RECURRENCE)
    return false;
  if (rule.freq > ICAL_HOURLY_RECURRENCE)
    return true;
  return rule.by_month_day[0] == ICAL_RECURRENCE_ARRAY_MAX &&
         rule.by_year_day[0] == ICAL_RECURRENCE_ARRAY_MAX &&
         rule.by_week_no[0] == ICAL_RECURRENCE_ARRAY_MAX && rule.by_set_pos[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

// A rule without BY parts steps the start's wall-clock date by whole days or months. libical's
// iterator does the same through an ICU calendar at every step, the bulk of the cost of
// expanding a folder of appointments, so these rules are stepped here.
bool IsPlainRule(const icalrecurrencetype& rule)
{
  if (rule.freq < ICAL_DAILY_RECURRENCE || rule.freq > ICAL_YEARLY_RECURRENCE || rule.interval < 1 ||
      rule.rscale != nullptr)
    return false;
  for (const short* list : {rule.by_second, rule.by_minute, rule.by_hour, rule.by_day, rule.by_month_day,
                            rule.by_year_day, rule.by_week_no, rule.by_month, rule.by_set_pos}) {
    if (list[0] != ICAL_RECURRENCE_ARRAY_MAX)
      return false;
  }
  return true;
}

class Expansion {
 public:
  explicit Expansion(const ICalSpan& span)
      : fFirstKey(span.firstYear * 10000 + 101),
        fEndKey((span.lastYear + 1) * 10000 + 101),
        fStart(span.start),
        fEnd(span.end),
        fFirstYear(span.firstYear)
  {
  }

  // The instances of a series: DTSTART, its rules and RDATEs less its EXDATEs, then each
  // RECURRENCE-ID taking the place of the instance it names (or removing it when cancelled).
  void AddSeries(icalcomponent* master, const std::vector<icalcomponent*>& overrides,
                 std::vector<ICalOccurrence>* out) const
  {
    std::vector<Instance> instances;
    if (master != nullptr && !Cancelled(master))
      AddMaster(master, &instances);
    for (icalcomponent* change : overrides) {
      icalproperty* id = icalcomponent_get_first_property(change, ICAL_RECURRENCEID_PROPERTY);
      icaltimetype idTime = icalproperty_get_recurrenceid(id);
      if (HasTime(idTime))
        Remove(Instance({idTime, ZoneOf(id, change, idTime)}, change), &instances);
      Moment start = StartOf(change);
      if (!Cancelled(change) && HasTime(start.time))
        instances.emplace_back(start, change);
    }
    // Instances within one minute of each other show as one name on one day: a rule by the
    // second makes one record per minute, not sixty.
    const Instance* shown = nullptr;
    for (const Instance& instance : instances) {
      if (shown != nullptr && instance.event == shown->event && !instance.when.time.is_date &&
          !shown->when.time.is_date && instance.seconds / 60 == shown->seconds / 60)
        continue;
      Emit(instance, out);
      shown = &instance;
    }
  }

 private:
  void AddMaster(icalcomponent* master, std::vector<Instance>* instances) const
  {
    Moment start = StartOf(master);
    if (!HasTime(start.time))
      return;
    int32 budget = ICalCalendar::kMaxInstances - 1;
    instances->emplace_back(start, master);
    for (icalproperty* p = icalcomponent_get_first_property(master, ICAL_RRULE_PROPERTY);
         p != nullptr && budget > 0; p = icalcomponent_get_next_property(master, ICAL_RRULE_PROPERTY))
      AddRule(icalproperty_get_rrule(p), start, master, &budget, instances);
    for (icalproperty* p = icalcomponent_get_first_property(master, ICAL_RDATE_PROPERTY);
         p != nullptr && budget > 0; p = icalcomponent_get_next_property(master, ICAL_RDATE_PROPERTY)) {
      icaldatetimeperiodtype value = icalproperty_get_rdate(p);
      icaltimetype time = icaltime_is_null_time(value.time) ? value.period.start : value.time;
      if (!HasTime(time))
        continue;
      Instance extra({time, ZoneOf(p, master, time)}, master);
      if (!Contains(*instances, extra)) {
        instances->push_back(extra);
        budget--;
      }
    }
    for (icalproperty* p = icalcomponent_get_first_property(master, ICAL_EXDATE_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(master, ICAL_EXDATE_PROPERTY)) {
      icaltimetype time = icalproperty_get_exdate(p);
      if (HasTime(time))
        Remove(Instance({time, ZoneOf(p, master, time)}, master), instances);
    }
  }

  void AddRule(const icalrecurrencetype& rule, const Moment& start, icalcomponent* master, int32* budget,
               std::vector<Instance>* instances) const
  {
    if (IsPlainRule(rule)) {
      AddPlainRule(rule, start, master, budget, instances);
      return;
    }
    if (!Expandable(rule))
      return;
    // The iterator compares UNTIL in the start's zone; what it returns are the start zone's
    // wall-clock fields (a floating start comes back marked UTC), so the zone is put back here.
    icaltimetype seed = start.time;
    seed.zone = start.zone;
    icalrecur_iterator* iterator = icalrecur_iterator_new(rule, seed);
    if (iterator == nullptr)
      return;
    // Without COUNT the instances before the shown years need not be walked through.
    if (rule.count == 0 && seed.year < fFirstYear) {
      icaltimetype from = icaltime_from_day_of_year(1, fFirstYear - 1);
      from.is_date = seed.is_date;
      from.zone = seed.zone;
      icalrecur_iterator_set_start(iterator, from);
    }
    while (*budget > 0) {
      icaltimetype next = icalrecur_iterator_next(iterator);
      if (icaltime_is_null_time(next))
        break;
      // Wall-clock fields of the start's zone: a day past the shown years is past them in
      // every zone; the exact test is the emitting one.
      if (DateKeyOf(next) > fEndKey + 1)
        break;
      if (SameFields(next, start.time))
        continue;
      next.zone = nullptr;
      (*budget)--;
      instances->emplace_back(Moment{next, start.zone}, master);
    }
    icalrecur_iterator_free(iterator);
  }

  // The k-th step of a plain rule from its start (0 is the start); false for a day the month
  // does not have (the 31st in April, 29 February in most years), which RFC 5545 skips.
  static bool PlainStep(const icalrecurrencetype& rule, const icaltimetype& start, int64 k, icaltimetype* out)
  {
    *out = start;
    if (rule.freq == ICAL_DAILY_RECURRENCE || rule.freq == ICAL_WEEKLY_RECURRENCE) {
      int64 step = rule.interval * (rule.freq == ICAL_WEEKLY_RECURRENCE ? 7 : 1);
      int32 year, month, day;
      DateOfDay(DayNumber(start.year, start.month, start.day) + k * step, &year, &month, &day);
      out->year = year;
      out->month = month;
      out->day = day;
      return true;
    }
    int64 months = rule.interval * (rule.freq == ICAL_YEARLY_RECURRENCE ? 12 : 1);
    int64 total = (start.month - 1) + k * months;
    out->year = static_cast<int>(start.year + total / 12);
    out->month = static_cast<int>(total % 12 + 1);
    return out->year <= 9999 && start.day <= TagePerMonat(out->month - 1, out->year);
  }

  void AddPlainRule(const icalrecurrencetype& rule, const Moment& start, icalcomponent* master, int32* budget,
                    std::vector<Instance>* instances) const
  {
    bool hasUntil = !icaltime_is_null_time(rule.until);
    const icaltimezone* untilZone =
        icaltime_is_utc(rule.until) ? icaltimezone_get_utc_timezone() : start.zone;
    Instance until({rule.until, rule.until.is_date ? nullptr : untilZone}, master);
    int64 first = 1;
    // Without COUNT the steps before the shown years need not be taken one by one.
    if (rule.count == 0) {
      int64 behind;
      if (rule.freq == ICAL_DAILY_RECURRENCE || rule.freq == ICAL_WEEKLY_RECURRENCE)
        behind =
            (DayNumber(fFirstYear, 1, 1) - 2 - DayNumber(start.time.year, start.time.month, start.time.day)) /
            (rule.interval * (rule.freq == ICAL_WEEKLY_RECURRENCE ? 7 : 1));
      else
        behind = ((fFirstYear - start.time.year) * 12 - start.time.month - 1) /
                 (rule.interval * (rule.freq == ICAL_YEARLY_RECURRENCE ? 12 : 1));
      first = std::max<int64>(first, behind);
    }
    int32 produced = 1;
    for (int64 k = first; *budget > 0; k++) {
      icaltimetype next;
      if (!PlainStep(rule, start.time, k, &next)) {
        if (next.year > 9999)
          break;
        continue;
      }
      if (DateKeyOf(next) > fEndKey + 1 || (rule.count > 0 && produced >= rule.count))
        break;
      Instance instance({next, start.zone}, master);
      if (hasUntil && (until.when.time.is_date || next.is_date ? DateKeyOf(next) > DateKeyOf(rule.until)
                                                               : instance.seconds > until.seconds))
        break;
      produced++;
      (*budget)--;
      instances->push_back(instance);
    }
  }

  static bool Contains(const std::vector<Instance>& instances, const Instance& other)
  {
    return std::any_of(instances.begin(), instances.end(),
                       [&](const Instance& instance) { return SameInstance(instance, other); });
  }

  static void Remove(const Instance& other, std::vector<Instance>* instances)
  {
    instances->erase(std::remove_if(instances->begin(), instances->end(),
                                    [&](const Instance& instance) { return SameInstance(instance, other); }),
                     instances->end());
  }

  void Emit(const Instance& instance, std::vector<ICalOccurrence>* out) const
  {
    ICalOccurrence occurrence;
    const icaltimetype& time = instance.when.time;
    if (time.is_date) {
      occurrence.allDay = true;
      occurrence.year = time.year;
      occurrence.month = time.month;
      occurrence.day = time.day;
      occurrence.days = DaysOf(instance.event, time);
      int64 first = DayNumber(time.year, time.month, time.day);
      int64 shownFirst = DayNumber(fFirstKey / 10000, 1, 1);
      int64 shownEnd = DayNumber(fEndKey / 10000, 1, 1);
      if (first >= shownEnd || first + occurrence.days <= shownFirst)
        return;
    } else {
      occurrence.start = instance.seconds;
      if (occurrence.start < fStart || occurrence.start >= fEnd)
        return;
    }
    occurrence.summary = SummaryOf(instance.event);
    out->push_back(std::move(occurrence));
  }

  int32 fFirstKey;
  int32 fEndKey;
  time_t fStart;
  time_t fEnd;
  int32 fFirstYear;
};

// Feeds the text to libical one unfolded content line at a time, so that the line where
// reading went wrong is known.
class LineFeeder {
 public:
  explicit LineFeeder(const std::string& text) : fText(text) {}

  // The complete VCALENDARs; false with the error when the text is no complete calendar.
  bool Run(std::vector<icalcomponent*>* roots, ICalError* error)
  {
    icalparser* parser = icalparser_new();
    std::string logical;
    int logicalLine = 0;
    int depth = 0;
    int line = 0;
    size_t at = 0;
    bool ok = true;
    while (ok && at < fText.size()) {
      size_t end = fText.find('\n', at);
      if (end == std::string::npos)
        end = fText.size();
      std::string physical = fText.substr(at, end - at);
      at = end + 1;
      line++;
      if (!physical.empty() && physical.back() == '\r')
        physical.pop_back();
      if (!physical.empty() && (physical[0] == ' ' || physical[0] == '\t') && logicalLine != 0) {
        logical.append(physical, 1, std::string::npos);
        continue;
      }
      if (logicalLine != 0)
        ok = Feed(parser, logical, logicalLine, &depth, roots, error);
      logical = physical;
      logicalLine = physical.empty() ? 0 : line;
    }
    if (ok && logicalLine != 0)
      ok = Feed(parser, logical, logicalLine, &depth, roots, error);
    if (ok && depth > 0)
      ok = Fail(error, line, "the file ends inside a component");
    if (ok && roots->empty())
      ok =
          Fail(error, fFirstErrorLine != 0 ? fFirstErrorLine : std::max(line, 1), "no VCALENDAR in the file");
    // What is left half read belongs to the parser and goes with it.
    icalparser_free(parser);
    return ok;
  }

  int FirstErrorLine() const { return fFirstErrorLine; }

 private:
  bool Feed(icalparser* parser, const std::string& logical, int line, int* depth,
            std::vector<icalcomponent*>* roots, ICalError* error)
  {
    if (StartsWith(logical, "BEGIN:")) {
      if (++(*depth) > kMaxDepth)
        return Fail(error, line, "components nested too deeply");
    } else if (StartsWith(logical, "END:") && *depth > 0) {
      (*depth)--;
    }
    std::vector<char> buffer(logical.begin(), logical.end());
    buffer.push_back('\0');
    icalcomponent* done = icalparser_add_line(parser, buffer.data());
    if (icalparser_get_state(parser) == ICALPARSER_ERROR && fFirstErrorLine == 0)
      fFirstErrorLine = line;
    if (done != nullptr) {
      if (icalcomponent_isa(done) == ICAL_VCALENDAR_COMPONENT)
        roots->push_back(done);
      else
        icalcomponent_free(done);
    }
    return true;
  }

  static bool Fail(ICalError* error, int line, const char* reason)
  {
    error->line = line;
    error->reason = reason;
    return false;
  }

  const std::string& fText;
  int fFirstErrorLine = 0;
};

// The appointments of one text as libical's component trees.
class LibicalCalendar final : public ICalCalendar {
 public:
  ~LibicalCalendar() override;
  int32 CountSeries() const override;
  std::vector<ICalOccurrence> Occurrences(const ICalSpan& span) const override;

  // Only the reader below makes one.
  struct Series {
    icalcomponent* master = nullptr;
    std::vector<icalcomponent*> overrides;
  };

  void Collect();

  std::vector<icalcomponent*> fRoots;
  std::vector<Series> fSeries;
};

}  // namespace

std::unique_ptr<ICalCalendar> parse_with_libical(const std::string& text, ICalError* error)
{
  std::unique_ptr<LibicalCalendar> calendar(new LibicalCalendar());
  LineFeeder feeder(text);
  if (!feeder.Run(&calendar->fRoots, error))
    return nullptr;
  calendar->Collect();
  // An appointment whose start could not be read is one a writer has not finished.
  for (const LibicalCalendar::Series& series : calendar->fSeries) {
    icalcomponent* first = series.master != nullptr ? series.master : series.overrides.front();
    if (!HasTime(StartOf(first).time)) {
      error->line = feeder.FirstErrorLine() != 0 ? feeder.FirstErrorLine() : 1;
      error->reason = "an appointment without a readable DTSTART";
      return nullptr;
    }
  }
  return calendar;
}

LibicalCalendar::~LibicalCalendar()
{
  for (icalcomponent* root : fRoots) icalcomponent_free(root);
}

void LibicalCalendar::Collect()
{
  std::map<std::string, size_t> byUid;
  for (icalcomponent* root : fRoots) {
    for (icalcomponent* event = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT);
         event != nullptr; event = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
      const char* uid = icalcomponent_get_uid(event);
      size_t index = fSeries.size();
      if (uid != nullptr && *uid != '\0') {
        auto [found, added] = byUid.emplace(uid, index);
        if (!added)
          index = found->second;
      }
      if (index == fSeries.size())
        fSeries.emplace_back();
      Series& series = fSeries[index];
      bool isOverride = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) != nullptr;
      if (isOverride)
        series.overrides.push_back(event);
      else if (series.master == nullptr)
        series.master = event;
    }
  }
  // A UID seen only twice as a master (a broken export) keeps its first one.
  fSeries.erase(std::remove_if(fSeries.begin(), fSeries.end(),
                               [](const Series& s) { return s.master == nullptr && s.overrides.empty(); }),
                fSeries.end());
}

int32 LibicalCalendar::CountSeries() const
{
  int32 count = 0;
  for (const Series& series : fSeries) {
    bool shown = series.master != nullptr ? !Cancelled(series.master)
                                          : std::any_of(series.overrides.begin(), series.overrides.end(),
                                                        [](icalcomponent* c) { return !Cancelled(c); });
    if (shown)
      count++;
  }
  return count;
}

std::vector<ICalOccurrence> LibicalCalendar::Occurrences(const ICalSpan& span) const
{
  std::vector<ICalOccurrence> out;
  Expansion expansion(span);
  for (const Series& series : fSeries) expansion.AddSeries(series.master, series.overrides, &out);
  return out;
}
