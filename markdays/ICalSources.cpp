#include "ICalSources.h"

#include <CalendarFileRead.h>
#include <CalendarFolders.h>
#include <MarkDay.h>
#include <PathMapping.h>
#include <STMarkups.h>
#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

namespace {

bool IsCalendarName(const char* name)
{
  size_t length = strlen(name);
  // Dot files are editors' locks and writers' temporary copies.
  return name[0] != '.' && length > 4 && strcasecmp(name + length - 4, ".ics") == 0;
}

void AddRecord(STMarkups* marks, int32 year, int32 month, int32 day, const std::string& name, int32* added)
{
  kz_calday date = {year, static_cast<uint8>(month), static_cast<uint8>(day), 0};
  MarkDay* record = new MarkDay(name.c_str(), &date);
  record->SetCode('evnt');
  record->SetActive(false);
  if (marks->AddMarkDay(record))
    (*added)++;
  else
    delete record;
}

}  // namespace

void ICalSources::Refresh()
{
  fFolders.clear();
  fFolders.push_back(platform::MapPath("/boot/home/events"));
  for (const std::string& folder : ReadCalendarList()) fFolders.push_back(folder);

  fHasSources = false;
  fGeneration++;
  for (const std::string& folder : fFolders) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
      continue;
    fHasSources = true;
    std::string path = folder + "/";
    while (struct dirent* entry = readdir(dir)) {
      if (!IsCalendarName(entry->d_name))
        continue;
      struct stat info;
      if (fstatat(dirfd(dir), entry->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode))
        continue;
      path.resize(folder.size() + 1);
      path += entry->d_name;
      Version version = {info.st_dev, info.st_ino, info.st_size,
                         static_cast<int64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                         static_cast<int64>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
      File& file = fFiles[path];
      // A folder listed twice is read once.
      if (file.seen == fGeneration)
        continue;
      file.seen = fGeneration;
      if (!(file.read == version))
        ReadFile(path, version, &file);
    }
    closedir(dir);
  }
  // Files gone (and the files of a folder gone) take their appointments with them.
  std::erase_if(fFiles, [this](const auto& entry) { return entry.second.seen != fGeneration; });
}

void ICalSources::ReadFile(const std::string& path, const Version& version, File* file)
{
  file->read = version;
  std::string text;
  std::string reason;
  ICalError error;
  std::unique_ptr<ICalCalendar> calendar;
  if (!ReadCalendarFile(path, kMaxFileSize, &text, &reason))
    error.reason = reason;
  else
    calendar = ICalCalendar::Parse(text, &error);
  if (calendar == nullptr) {
    // A file that could not be read at all has no line to name.
    std::string where = error.line > 0 ? path + ":" + std::to_string(error.line) : path;
    fprintf(stderr, "Calvoria: %s: %s; its last good appointments stay shown\n", where.c_str(),
            error.reason.c_str());
    return;
  }
  file->calendar = std::move(calendar);
  file->expandedYear = 0;
  file->occurrences.clear();
}

int32 ICalSources::AddRecords(STMarkups* marks, int32 year)
{
  int32 added = 0;
  if (marks == nullptr)
    return 0;
  const int32 firstKey = (year - 1) * 10000 + 101;
  const int32 endKey = (year + 2) * 10000 + 101;
  for (auto& [path, file] : fFiles) {
    if (file.calendar == nullptr)
      continue;
    if (file.expandedYear != year) {
      file.occurrences = file.calendar->Occurrences(year - 1, year + 1);
      file.expandedYear = year;
    }
    for (const ICalOccurrence& occurrence : file.occurrences) {
      if (!occurrence.allDay) {
        struct tm local;
        if (localtime_r(&occurrence.start, &local) == nullptr)
          continue;
        char clock[16];
        snprintf(clock, sizeof(clock), " %02d:%02d ", local.tm_hour, local.tm_min);
        AddRecord(marks, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, clock + occurrence.summary,
                  &added);
        continue;
      }
      // Every day of an all-day span that lies in the shown years.
      struct tm day = {};
      day.tm_year = occurrence.year - 1900;
      day.tm_mon = occurrence.month - 1;
      day.tm_mday = occurrence.day;
      day.tm_hour = 12;
      time_t noon = timegm(&day);
      std::string name = " " + occurrence.summary;
      for (int32 i = 0; i < occurrence.days; i++, noon += 86400) {
        struct tm shown;
        gmtime_r(&noon, &shown);
        int32 key = (shown.tm_year + 1900) * 10000 + (shown.tm_mon + 1) * 100 + shown.tm_mday;
        if (key < firstKey)
          continue;
        if (key >= endKey)
          break;
        AddRecord(marks, shown.tm_year + 1900, shown.tm_mon + 1, shown.tm_mday, name, &added);
      }
    }
  }
  return added;
}

int32 ICalSources::CountSeries() const
{
  int32 count = 0;
  for (const auto& [path, file] : fFiles) {
    if (file.calendar != nullptr)
      count += file.calendar->CountSeries();
  }
  return count;
}
