#pragma once

#include <List.h>
#include <MarkDay.h>
#include <MarkDayIndex.h>
#include <String.h>
#include <SupportDefs.h>

#include <functional>
#include <vector>

class Prefs;

// The program's one registry of mark days: loads the mark-day file, takes the event records,
// classifies every record by its code, switches classes on and off by the "days_..." settings
// and answers what a day is. Used on the main window's thread only.
class STMarkups {
 public:
  // The user's own region.
  static constexpr uint32 kRegion = 'enUS';

  // Made (and loaded, classified) on the first call.
  static STMarkups* getSTMarkups();
  virtual ~STMarkups();
  // Deletes the records and the registry; a later getSTMarkups makes a new one.
  virtual void DeleteMe();

  // Appends the records of a mark-day file (the default one for null); always 0.
  int32 LoadHolidays(const char* path = nullptr);
  void ClearList();
  // Sets every record's class and active flag, counts the classes; the day index is rebuilt
  // on the next question.
  void CheckHolidays();
  void ShowInfo();
  // Writes every record, last to first, as one XML line into "clv_export.xml" in the home folder.
  void SaveHolidaysAsXML();

  // The first active record on the day ('user' records mark every year), or null.
  MarkDay* IsMarkDay(long month, long day, long year);
  bool IsEventDay(long month, long day, long year, bool print = false);
  bool IsUserDay(long month, long day, long year, bool print = false);
  bool IsWorkFreeDay(long month, long day, long year, bool print = false);
  bool IsLocalDay(long month, long day, long year, bool print = false);
  bool IsGlobalDay(long month, long day, long year, bool print = false);
  // The names of the day's active records, one per line (the first line the date text) or
  // each followed by " | "; a one-line text is appended to what the string holds.
  void GetMarkText(long month, long day, long year, BString* text, bool multiLine);
  // Appends the day's active records as HTML, one coloured <b><font> per record.
  void GetMarkUpText(long month, long day, long year, BString* text, bool flag = false);

  // Takes over a record and appends it; false (and nothing taken) for null.
  bool AddMarkDay(MarkDay* record);
  // Replaces the records of one source by the given ones (taken over): they take the place of
  // the first old one, else the place before the first record whose source follows, else the
  // end. Returns the records removed. The records are unclassified until CheckHolidays.
  int32 ReplaceRecords(uint32 source, const std::vector<MarkDay*>& records,
                       const std::function<bool(uint32)>& follows);
  int32 CountMarkDays() const { return fRecords.CountItems(); }
  MarkDay* MarkDayAt(int32 index) const { return static_cast<MarkDay*>(fRecords.ItemAt(index)); }

  uint32 Region() const { return fRegion; }
  int32 Globals() const { return fGlobals; }
  int32 Locals() const { return fLocals; }
  int32 Users() const { return fUsers; }
  int32 Events() const { return fEvents; }
  int32 WorkFree() const { return fWorkFree; }
  // Whether the last event scan found the events folder; false before the first scan.
  bool HasEventsFolder() const { return fHasEventsFolder; }
  void SetHasEventsFolder(bool found) { fHasEventsFolder = found; }
  // The date key (yyyymmdd) of today as the main window last set it; 0 until then.
  int32 TodayKey() const { return fTodayKey; }
  void SetTodayKey(int32 key) { fTodayKey = key; }

  // "people/MarkDays" in the user's home folder, and the XML export file.
  static BString DefaultFilePath();
  static BString ExportFilePath();

  static STMarkups* aMarkupsZgr;

  STMarkups(const STMarkups&) = delete;
  STMarkups& operator=(const STMarkups&) = delete;

 private:
  STMarkups();
  bool IsGlobalCode(uint32 code) const;
  // The first record of the day whose entry accept takes: the day's indexed entries, then the
  // records appended since the last rebuild, in list order.
  template <typename Accept>
  MarkDay* Find(long month, long day, Accept accept) const;
  // A boolean question: false while its setting is off, else whether a record of the day fits;
  // with print, the record found writes its trace.
  template <typename Fits>
  bool Ask(bool Prefs::*setting, long month, long day, bool print, Fits fits) const;
  // The active records of a day under IsMarkDay's rule, in list order.
  std::vector<MarkDay*> MarksOf(long month, long day, long year) const;
  // Rebuilds the day index when a load or a classification changed the records since.
  void UpdateIndex() const;

  uint32 fRegion;
  int32 fGlobals;
  int32 fLocals;
  int32 fUsers;
  int32 fEvents;
  int32 fWorkFree;
  int32 fTodayKey;
  Prefs* fSettings;
  bool fHasEventsFolder;
  BList fRecords;
  mutable MarkDayIndex fIndex;
  mutable bool fIndexStale;
};
