#pragma once

#include <ICalReader.h>
#include <SupportDefs.h>
#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class STMarkups;

// The appointments of the iCalendar files: every *.ics directly in the events folder and in
// each folder the calendars setting file lists. A file is read again only when it changed; a
// file that does not parse is named once on standard error and keeps the appointments of its
// last good version, so that a half-written file never empties the calendar.
class ICalSources {
 public:
  // Largest calendar file read.
  static constexpr size_t kMaxFileSize = 20u << 20;

  // Looks at the folders again and reads the files that are new or changed.
  void Refresh();
  // Appends an inactive 'evnt' record per shown day of every occurrence in the year and its
  // neighbours; returns the records added.
  int32 AddRecords(STMarkups* marks, int32 year);

  // Series found in the files held.
  int32 CountSeries() const;
  // Whether the events folder or a listed folder existed at the last refresh.
  bool HasSources() const { return fHasSources; }
  // The folders read at the last refresh, existing or not: the events folder first.
  const std::vector<std::string>& Folders() const { return fFolders; }

 private:
  struct Version {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64 modified = 0;
    int64 changed = 0;
    bool operator==(const Version&) const = default;
  };
  struct File {
    Version read;                            // the version last looked at (good or not)
    uint32 seen = 0;                         // the refresh that last found it
    std::unique_ptr<ICalCalendar> calendar;  // the last good one
    int32 expandedYear = 0;
    std::vector<ICalOccurrence> occurrences;  // of expandedYear and its neighbours
  };

  void ReadFile(const std::string& path, const Version& version, File* file);

  std::vector<std::string> fFolders;
  std::map<std::string, File> fFiles;
  bool fHasSources = false;
  uint32 fGeneration = 0;
};
