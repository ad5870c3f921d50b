#pragma once

#include <ICalReader.h>
#include <SupportDefs.h>
#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class MarkDay;
class STMarkups;

// The appointments of the iCalendar files: every *.ics directly in the events folder and in
// each folder the calendars setting file lists. A file is read again only when it changed; a
// file that does not parse is named once on standard error and keeps the appointments of its
// last good version, so that a half-written file never empties the calendar.
class ICalSources {
 public:
  // Largest calendar file read.
  static constexpr size_t kMaxFileSize = 20u << 20;

  // Threads that read and expand files at once; the caller waits for them.
  static int32 DefaultWorkers();
  explicit ICalSources(int32 workers = DefaultWorkers());

  // Looks at the folders again and reads the files that are new or changed.
  void Refresh();
  // Appends an inactive 'evnt' record per shown day of every occurrence in the year and its
  // neighbours; returns the records added.
  int32 AddRecords(STMarkups* marks, int32 year);
  // What a changed path asks of a reload: nothing (a name inside a listed folder that no
  // refresh reads, such as a writer's temporary copy), reading that calendar file alone
  // (RefreshFiles, for the *.ics of a listed folder), or reading everything (any other path,
  // and every file of the events folder, whose attributes may hold an appointment).
  enum class Change { kNothing, kCalendarFile, kEverything };
  Change ChangeOf(const std::string& path) const;
  // Whether a path names a calendar file of a folder read at the last refresh.
  bool IsCalendarFile(const std::string& path) const;
  // Looks at the named calendar files alone (made, changed or gone since) and replaces the
  // records of each one that changed, made for the year; the other files' records stay, and
  // must be those of the same year (or none). Returns the records added minus the records
  // removed.
  int32 RefreshFiles(const std::vector<std::string>& paths, STMarkups* marks, int32 year);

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
    uint32 id = 0;                           // the records' source
    Version read;                            // the version last looked at (good or not)
    uint32 seen = 0;                         // the refresh that last found it
    std::unique_ptr<ICalCalendar> calendar;  // the last good one
    int32 expandedYear = 0;
    std::vector<ICalOccurrence> occurrences;  // of expandedYear and its neighbours
  };

  using Job = std::pair<const std::string*, File*>;

  // What looking at a file found.
  enum class Found { kGone, kSame, kNewCalendar, kBroken };
  // Looks at the files on the workers and reads those that changed since their last reading.
  std::vector<Found> ReadFiles(const std::vector<Job>& jobs);
  // Expands every file held for the year, on the workers, where not done yet.
  void Expand(int32 year);
  // Runs work(i) for i below count on the workers.
  template <typename Work>
  void RunOnWorkers(size_t count, Work work) const;
  using Entry = std::pair<const std::string, File>;
  // The file held for a path, made (with a new source id) when there is none.
  Entry& EntryAt(const std::string& path);
  // The records of one file's occurrences.
  void MakeRecords(const File& file, int32 year, std::vector<MarkDay*>* records) const;

  int32 fWorkers;
  uint32 fNextId = 1;
  int32 fRecordYear = 0;
  std::vector<std::string> fFolders;
  std::map<std::string, File> fFiles;
  bool fHasSources = false;
  uint32 fGeneration = 0;
};
