/*
 * Finds calendar files, keeps the last good parse of each in a map sorted by path, and turns their
 * occurrences into MarkDay records. Refresh lists the folders, stamps what it finds with the
 * current generation and drops the rest; ReadFiles does the checking and parsing. AddRecords and
 * RefreshFiles then expand the calendars for a year and build the records. Workers run only inside
 * ReadFiles and Expand, each job touching its own File and result slot, so no locks are needed;
 * the map itself changes on the calling thread alone.
 */
#include "ICalSources.h"

#include <CalendarFileRead.h>
#include <CalendarFolders.h>
#include <MarkDay.h>
#include <PathMapping.h>
#include <STMarkups.h>
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <set>
#include <thread>

namespace {

bool IsCalendarName(const char* name)
{
  size_t length = strlen(name);
  // Dot files are editors' locks and writers' temporary copies.
  return name[0] != '.' && length > 4 && strcasecmp(name + length - 4, ".ics") == 0;
}

int64 Nanoseconds(const struct timespec& time)
{
  // Whole nanoseconds let two writes within the same second count as different versions, where the
  // file system records them.
  return static_cast<int64>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// The new record belongs to whoever empties the vector: AddRecords deletes those the registry
// refuses.
void AddRecord(uint32 source, int32 year, int32 month, int32 day, const std::string& name,
               std::vector<MarkDay*>* records)
{
  kz_calday date = {year, static_cast<uint8>(month), static_cast<uint8>(day), 0};
  MarkDay* record = new MarkDay(name.c_str(), &date);
  record->SetCode('evnt');
  record->SetActive(false);
  record->SetSource(source);
  records->push_back(record);
}

// What reading one file gave: a calendar, or why there is none.
struct Reading {
  std::unique_ptr<ICalCalendar> calendar;
  ICalError error;
};

Reading ReadOne(const std::string& path, size_t limit)
{
  Reading reading;
  std::string text;
  std::string reason;
  if (!ReadCalendarFile(path, limit, &text, &reason))
    reading.error.reason = reason;
  else
    reading.calendar = ICalCalendar::Parse(text, &reading.error);
  return reading;
}

}  // namespace

int32 ICalSources::DefaultWorkers()
{
  // Threads for the length of a load only; beyond eight the folder listing and the making of
  // records, done on one thread, take all the time there is to save.
  return static_cast<int32>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

ICalSources::ICalSources(int32 workers) : fWorkers(std::max<int32>(1, workers)) {}

template <typename Work>
void ICalSources::RunOnWorkers(size_t count, Work work) const
{
  // The calling thread is one of the workers: with 8 workers and 3 jobs, two helpers start and the
  // caller makes the third.
  size_t threads = std::min<size_t>(static_cast<size_t>(fWorkers), count);
  if (threads <= 1) {
    for (size_t i = 0; i < count; i++) work(i);
    return;
  }
  std::atomic<size_t> next{0};
  auto loop = [&] {
    // The atomic counter gives each index to exactly one thread, so a slow file holds up only the
    // thread that took it.
    for (size_t i = next++; i < count; i = next++) work(i);
  };
  std::vector<std::thread> helpers;
  for (size_t t = 1; t < threads; t++) helpers.emplace_back(loop);
  loop();
  // The helpers use next and work by reference, so they must end before this frame does.
  for (std::thread& helper : helpers) helper.join();
}

ICalSources::Entry& ICalSources::EntryAt(const std::string& path)
{
  // Map nodes do not move when others are inserted, so the key and File pointers kept in jobs stay
  // valid until their entry is erased.
  Entry& entry = *fFiles.try_emplace(path).first;
  // Id 0 marks an entry just made; real ids start at 1 because source 0 means a record of no
  // calendar file.
  if (entry.second.id == 0)
    entry.second.id = fNextId++;
  return entry;
}

void ICalSources::Refresh()
{
  fFolders.clear();
  fFolders.push_back(platform::MapPath("/boot/home/events"));
  for (const std::string& folder : ReadCalendarList()) fFolders.push_back(folder);

  fHasSources = false;
  // Every entry stamped in an earlier refresh is now out of date until the listing below finds it
  // again.
  fGeneration++;
  std::vector<Job> jobs;
  for (const std::string& folder : fFolders) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
      continue;
    fHasSources = true;
    std::string path = folder + "/";
    while (struct dirent* entry = readdir(dir)) {
      // This only saves work for plain directories; links and entries of unknown type are settled
      // by stat in ReadFiles.
      if (!IsCalendarName(entry->d_name) || entry->d_type == DT_DIR)
        continue;
      // Cuts the path back to the folder and its slash, so one buffer serves all names.
      path.resize(folder.size() + 1);
      path += entry->d_name;
      auto& [key, file] = EntryAt(path);
      // A folder listed twice is read once.
      if (file.seen == fGeneration)
        continue;
      file.seen = fGeneration;
      jobs.emplace_back(&key, &file);
    }
    closedir(dir);
  }
  std::vector<Found> found = ReadFiles(jobs);
  for (size_t i = 0; i < jobs.size(); i++) {
    // The file was listed but had vanished, or was no regular file, when a worker looked. Clearing
    // its stamp lets the erase below drop it.
    if (found[i] == Found::kGone)
      jobs[i].second->seen = 0;
  }
  // Files gone (and the files of a folder gone) take their appointments with them.
  std::erase_if(fFiles, [this](const auto& entry) { return entry.second.seen != fGeneration; });
}

std::vector<ICalSources::Found> ICalSources::ReadFiles(const std::vector<Job>& jobs)
{
  std::vector<Found> found(jobs.size(), Found::kSame);
  std::vector<Reading> readings(jobs.size());
  // Looking costs as much as reading for small files, so both run on the workers.
  RunOnWorkers(jobs.size(), [&](size_t i) {
    struct stat info;
    if (stat(jobs[i].first->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      found[i] = Found::kGone;
      return;
    }
    Version version = {info.st_dev, info.st_ino, info.st_size, Nanoseconds(info.st_mtim),
                       Nanoseconds(info.st_ctim)};
    File* file = jobs[i].second;
    // All five fields must match. A file replaced by another of equal size and modification time
    // still shows by its inode or change time.
    if (file->read == version)
      return;
    // Stored before reading, so a write that comes during the read leaves a different version and
    // the next look reads the file again. A broken file is likewise not parsed or reported again
    // until it changes.
    file->read = version;
    readings[i] = ReadOne(*jobs[i].first, kMaxFileSize);
    found[i] = readings[i].calendar != nullptr ? Found::kNewCalendar : Found::kBroken;
  });
  // Named here, in the files' order, whichever worker read them.
  for (size_t i = 0; i < jobs.size(); i++) {
    const std::string& path = *jobs[i].first;
    File* file = jobs[i].second;
    if (found[i] == Found::kBroken) {
      // A file that could not be read at all has no line to name.
      const ICalError& error = readings[i].error;
      std::string where = error.line > 0 ? path + ":" + std::to_string(error.line) : path;
      fprintf(stderr, "Calvoria: %s: %s; its last good appointments stay shown\n", where.c_str(),
              error.reason.c_str());
    } else if (found[i] == Found::kNewCalendar) {
      file->calendar = std::move(readings[i].calendar);
      // Marks the occurrences as belonging to no year, so that the next Expand makes them from the
      // new calendar.
      file->expandedYear = 0;
      file->occurrences.clear();
    }
  }
  return found;
}

void ICalSources::Expand(int32 year)
{
  std::vector<File*> stale;
  for (auto& [path, file] : fFiles) {
    if (file.calendar != nullptr && file.expandedYear != year)
      stale.push_back(&file);
  }
  // For 2024 the span runs from the start of 2023 to the start of 2026. It is computed once and
  // only read by the workers.
  ICalSpan span = ICalSpan::Of(year - 1, year + 1);
  RunOnWorkers(stale.size(), [&](size_t i) {
    stale[i]->occurrences = stale[i]->calendar->Occurrences(span);
    stale[i]->expandedYear = year;
  });
}

int32 ICalSources::AddRecords(STMarkups* marks, int32 year)
{
  if (marks == nullptr)
    return 0;
  Expand(year);
  fRecordYear = year;
  int32 added = 0;
  std::vector<MarkDay*> records;
  for (const auto& [path, file] : fFiles) {
    records.clear();
    MakeRecords(file, year, &records);
    for (MarkDay* record : records) {
      // The registry keeps an accepted record; a refused one is still ours to delete.
      if (marks->AddMarkDay(record))
        added++;
      else
        delete record;
    }
  }
  return added;
}

bool ICalSources::IsCalendarFile(const std::string& path) const
{
  size_t slash = path.find_last_of('/');
  // The folder must match exactly, so a file in a subfolder of a listed folder does not count.
  return slash != std::string::npos && IsCalendarName(path.c_str() + slash + 1) &&
         std::find(fFolders.begin(), fFolders.end(), path.substr(0, slash)) != fFolders.end();
}

ICalSources::Change ICalSources::ChangeOf(const std::string& path) const
{
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos)
    return Change::kEverything;
  std::string folder = path.substr(0, slash);
  // Every file of the events folder may carry an appointment in its attributes.
  if (fFolders.empty() || folder == fFolders.front() ||
      std::find(fFolders.begin(), fFolders.end(), folder) == fFolders.end())
    return Change::kEverything;
  return IsCalendarName(path.c_str() + slash + 1) ? Change::kCalendarFile : Change::kNothing;
}

int32 ICalSources::RefreshFiles(const std::vector<std::string>& paths, STMarkups* marks, int32 year)
{
  if (marks == nullptr)
    return 0;
  fRecordYear = year;
  std::vector<Job> jobs;
  // The set removes repeated paths; two jobs for one file would have two workers writing the same
  // File.
  for (const std::string& path : std::set<std::string>(paths.begin(), paths.end())) {
    if (!IsCalendarFile(path))
      continue;
    auto& [key, file] = EntryAt(path);
    file.seen = fGeneration;
    jobs.emplace_back(&key, &file);
  }
  std::vector<Found> found = ReadFiles(jobs);
  Expand(year);

  // Each file's records keep their place among the others, in the files' order.
  std::map<uint32, size_t> rank;
  // Ids follow the order in which files were first met, ranks the order of paths: a new a.ics may
  // have id 7 and still rank 0. Files found gone are still in the map here, so they have a rank
  // too.
  for (const auto& [path, file] : fFiles) rank.emplace(file.id, rank.size());
  int32 delta = 0;
  std::vector<MarkDay*> records;
  for (size_t i = 0; i < jobs.size(); i++) {
    // Unchanged and broken files keep the records they have. A gone file passes on with an empty
    // list, which removes its records.
    if (found[i] != Found::kNewCalendar && found[i] != Found::kGone)
      continue;
    const File& file = *jobs[i].second;
    records.clear();
    if (found[i] == Found::kNewCalendar)
      MakeRecords(file, year, &records);
    size_t mine = rank[file.id];
    auto follows = [&](uint32 source) {
      auto at = rank.find(source);
      // A source that is not in the map, such as 0, does not count as following.
      return at != rank.end() && at->second > mine;
    };
    // Five new records in place of three old ones add 2 to the result.
    delta += static_cast<int32>(records.size()) - marks->ReplaceRecords(file.id, records, follows);
  }
  for (size_t i = 0; i < jobs.size(); i++) {
    // Erased only now, because the jobs point into these entries. The key is copied since the
    // original is destroyed with its entry.
    if (found[i] == Found::kGone)
      fFiles.erase(std::string(*jobs[i].first));
  }
  return delta;
}

void ICalSources::MakeRecords(const File& file, int32 year, std::vector<MarkDay*>* records) const
{
  if (file.calendar == nullptr)
    return;
  // Dates compare as numbers of the form yyyymmdd: for 2024 the keys run from 20230101 up to, but
  // not including, 20260101.
  const int32 firstKey = (year - 1) * 10000 + 101;
  const int32 endKey = (year + 2) * 10000 + 101;
  for (const ICalOccurrence& occurrence : file.occurrences) {
    if (!occurrence.allDay) {
      // A timed occurrence gives one record, on the local day it starts, named like " 09:05
      // Summary".
      struct tm local;
      if (localtime_r(&occurrence.start, &local) == nullptr)
        continue;
      char clock[16];
      snprintf(clock, sizeof(clock), " %02d:%02d ", local.tm_hour, local.tm_min);
      AddRecord(file.id, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, clock + occurrence.summary,
                records);
      continue;
    }
    // Every day of an all-day span that lies in the shown years.
    struct tm day = {};
    day.tm_year = occurrence.year - 1900;
    day.tm_mon = occurrence.month - 1;
    day.tm_mday = occurrence.day;
    // Noon in UTC, which has no clock changes, makes each step of 86400 seconds exactly one
    // calendar day. Three days from 28 February 2024 give the 28th, the 29th and 1 March.
    day.tm_hour = 12;
    time_t noon = timegm(&day);
    std::string name = " " + occurrence.summary;
    for (int32 i = 0; i < occurrence.days; i++, noon += 86400) {
      struct tm shown;
      gmtime_r(&noon, &shown);
      int32 key = (shown.tm_year + 1900) * 10000 + (shown.tm_mon + 1) * 100 + shown.tm_mday;
      if (key < firstKey)
        continue;
      // Days only move forward, so the first one past the end finishes the span, while days before
      // the first key are merely skipped.
      if (key >= endKey)
        break;
      AddRecord(file.id, shown.tm_year + 1900, shown.tm_mon + 1, shown.tm_mday, name, records);
    }
  }
}

int32 ICalSources::CountSeries() const
{
  int32 count = 0;
  for (const auto& [path, file] : fFiles) {
    // A file that never parsed holds no calendar; one that broke later still counts with its last
    // good one.
    if (file.calendar != nullptr)
      count += file.calendar->CountSeries();
  }
  return count;
}
