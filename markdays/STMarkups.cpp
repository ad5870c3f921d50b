/*
 * Holds the calendar's marked days in one list and answers which marks apply to a date. Records
 * come in through LoadHolidays, AddMarkDay or ReplaceRecords, and CheckHolidays must run
 * afterwards to set their class and active flag. Questions go through Find, which reads the day
 * index first and then the part of the list the index does not cover. A load, an added record or a
 * classification only flags the index as stale; the rebuild waits for the next question. The
 * registry owns the records, so a pointer handed out ends when ClearList or ReplaceRecords deletes
 * its record.
 */
#include "STMarkups.h"

#include <CalendarMath.h>
#include <FindDirectory.h>
#include <MarkDayFile.h>
#include <MarkupEscape.h>
#include <Path.h>
#include <PathMapping.h>
#include <Prefs.h>
#include <RegularFile.h>

#include <cstdio>

STMarkups* STMarkups::aMarkupsZgr = nullptr;

namespace {

constexpr int32 kInitialCapacity = 20;
constexpr const char* kExportFile = "/boot/home/clv_export.xml";
constexpr const char* kMarkDayFile = "/people/MarkDays";
constexpr const char* kMarkUpSeparator = "<br>&#160; &#160; &#160; &#160;";

const char* FontTagOf(int32 markClass)
{
  switch (markClass) {
    case MDC_GLOBAL:
      return "<font color='7f6161'>";
    case MDC_LOCAL:
      return "<font color='6161ff'>";
    case MDC_USER:
      return "<font color='317f31'>";
    case MDC_EVENT:
      return "<font color='12c3c3'>";
    case MDC_WORKFREE:
      return "<font color='929292'>";
    default:
      return "<font color='222222'>";
  }
}

// Only real days can be marked; a record with month 0 (never parsed) matches nothing.
bool IsRealDay(long month, long day)
{
  // Days up to 31 pass in every month; 31 February simply finds nothing unless a record bears that
  // date.
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

bool SameDay(const MarkDayIndex::Entry& entry, long month, long day)
{
  return entry.month == month && entry.day == day;
}

bool YearFits(const MarkDayIndex::Entry& entry, long year)
{
  return entry.year == 0 || entry.year == year;
}

// IsMarkDay's rule: an active record of its year or of every year; a memo marks every year.
bool IsMarkOf(const MarkDayIndex::Entry& entry, long year)
{
  // The exception for 'user' covers the year only: a memo dated 2020 marks 2024 too, but not while
  // it is inactive.
  return entry.active && (YearFits(entry, year) || entry.code == 'user');
}

}  // namespace

STMarkups* STMarkups::getSTMarkups()
{
  if (aMarkupsZgr == nullptr) {
    printf(" STMarkups generate:\n");
    aMarkupsZgr = new STMarkups();
  }
  return aMarkupsZgr;
}

STMarkups::STMarkups()
    : fRegion(kRegion),
      fGlobals(0),
      fLocals(0),
      fUsers(0),
      fEvents(0),
      fWorkFree(0),
      fTodayKey(0),
      fSettings(nullptr),
      fHasEventsFolder(false),
      fRecords(kInitialCapacity),
      fIndexStale(false)
{
  BString path = DefaultFilePath();
  printf("FILE: %s\n", path.String());
  fSettings = Prefs::getSTPrefs();
  // The instance is known before loading, so the steps below may ask for it.
  aMarkupsZgr = this;
  ClearList();
  // Loading only appends, so the classification has to follow it, and ShowInfo prints the counts
  // that CheckHolidays has taken.
  LoadHolidays(path.String());
  CheckHolidays();
  ShowInfo();
  printf(" BUILD-STMarkups-DONE \n");
}

STMarkups::~STMarkups()
{
  // Records left by a caller that skipped DeleteMe are still ours.
  for (int32 i = fRecords.CountItems() - 1; i >= 0; i--) delete MarkDayAt(i);
  fRecords.MakeEmpty();
  printf("DESTROY-STMarkups done\n");
  if (aMarkupsZgr == this)
    aMarkupsZgr = nullptr;
}

// The object ends here, so it must live on the heap and the caller's pointer is dead afterwards;
// the destructor clears aMarkupsZgr.
void STMarkups::DeleteMe()
{
  printf("\nDESTROY-STMarkups::DeleteMe \n");
  ClearList();
  delete this;
}

BString STMarkups::DefaultFilePath()
{
  // The home as the path mapping knows it, also when it does not exist (never "" + the file).
  BString path(platform::HomeFolder().c_str());
  path << kMarkDayFile;
  return path;
}

BString STMarkups::ExportFilePath()
{
  return BString(platform::MapPath(kExportFile).c_str());
}

int32 STMarkups::LoadHolidays(const char* path)
{
  BString file = path != nullptr ? BString(path) : DefaultFilePath();
  printf(" Marks load: '%s'\n", file.String());
  // Read whole first: the file may be anything (a FIFO, a device, huge) until it is checked.
  std::string contents;
  if (read_regular_file(file.String(), kMarkDayFileLimit, &contents) != B_OK) {
    printf(" '%s' Missing !\n", file.String());
    return 0;
  }
  // fmemopen may refuse a size of 0, so an empty file gets no stream. The stream reads from
  // contents itself, which has to outlive it.
  FILE* stream = contents.empty() ? nullptr : fmemopen(contents.data(), contents.size(), "r");
  if (stream != nullptr) {
    MarkDayFile::ReadStream(stream, &fRecords);
    fclose(stream);
  }
  fIndexStale = true;
  return 0;
}

void STMarkups::ClearList()
{
  for (int32 i = fRecords.CountItems() - 1; i >= 0; i--) {
    MarkDay* record = static_cast<MarkDay*>(fRecords.RemoveItem(i));
    if (record == nullptr)
      printf("Bad MarkDay (%ld)\n", static_cast<long>(i));
    delete record;
  }
  fRecords.MakeEmpty();
  // Index entries hold record pointers, so they must go with the records. An empty index fits the
  // empty list, hence it is not stale.
  fIndex.Clear();
  fIndexStale = false;
}

bool STMarkups::IsGlobalCode(uint32 code) const
{
  // Has to stay in step with the last branch of CheckHolidays, which counts the same codes as
  // global. With the region 'enUS', a 'deDE' record is global.
  return code != 'user' && code != 'evnt' && code != 'wfre' && code != fRegion;
}

void STMarkups::CheckHolidays()
{
  fSettings = Prefs::getSTPrefs();
  fGlobals = fLocals = fUsers = fEvents = fWorkFree = 0;
  for (int32 i = fRecords.CountItems() - 1; i >= 0; i--) {
    MarkDay* record = MarkDayAt(i);
    if (record == nullptr)
      continue;
    uint32 code = record->Code();
    int32 markClass;
    bool shown;
    if (code == 'user') {
      markClass = MDC_USER;
      fUsers++;
      shown = fSettings->days_user;
    } else if (code == fRegion) {
      markClass = MDC_LOCAL;
      fLocals++;
      shown = fSettings->days_local;
    } else if (code == 'evnt') {
      markClass = MDC_EVENT;
      fEvents++;
      shown = fSettings->days_event;
    } else if (code == 'wfre') {
      markClass = MDC_WORKFREE;
      fWorkFree++;
      shown = fSettings->days_workfree;
    } else {
      markClass = MDC_GLOBAL;
      fGlobals++;
      shown = fSettings->days_global;
    }
    record->SetClass(markClass);
    // The flag copies the setting as it is now. After a change of settings, IsMarkDay and the mark
    // texts follow only once this method has run again; the index entries carry the flag too, so
    // they are marked stale below.
    record->SetActive(shown);
  }
  fIndexStale = true;
}

void STMarkups::UpdateIndex() const
{
  // A start loads, classifies, adds the events and classifies again before the first
  // question: the index is built once, for the first question.
  if (!fIndexStale)
    return;
  fIndex.Rebuild(fRecords);
  fIndexStale = false;
}

void STMarkups::ShowInfo()
{
  printf(" MarkDays info- %ld items - \n", static_cast<long>(fRecords.CountItems()));
  printf(" region: '%s' %ld   \n", long2asc(fRegion), static_cast<long>(fRegion));
  printf("   globals: %ld\n   locals: %ld\n   users: %ld\n   events: %ld\n   workfree: %ld\n",
         static_cast<long>(fGlobals), static_cast<long>(fLocals), static_cast<long>(fUsers),
         static_cast<long>(fEvents), static_cast<long>(fWorkFree));
}

void STMarkups::SaveHolidaysAsXML()
{
  BString path = ExportFilePath();
  FILE* file = fopen(path.String(), "w");
  if (file == nullptr)
    return;
  for (int32 i = fRecords.CountItems() - 1; i >= 0; i--) {
    MarkDay* record = MarkDayAt(i);
    if (record != nullptr)
      record->PrintToXML(file);
  }
  fclose(file);
}

int32 STMarkups::ReplaceRecords(uint32 source, const std::vector<MarkDay*>& records,
                                const std::function<bool(uint32)>& follows)
{
  int32 count = fRecords.CountItems();
  std::vector<void*> kept;
  kept.reserve(count + records.size());
  int32 removed = 0;
  // Both places are positions in kept, not in the list, because the old records are left out of
  // it. With records of sources 1, 2, 2, 3, replacing source 2 leaves 1, 3 in kept and sets place
  // to 1, so the new records land between them and the result is 2.
  int32 place = -1;
  int32 nextPlace = -1;
  for (int32 i = 0; i < count; i++) {
    MarkDay* record = MarkDayAt(i);
    // Source 0 replaces nothing; the given records are then just inserted.
    if (record != nullptr && record->Source() == source && source != 0) {
      if (place < 0)
        place = static_cast<int32>(kept.size());
      // The old records are deleted before the new ones go in, so none of them may be among the
      // given ones.
      delete record;
      removed++;
      continue;
    }
    if (nextPlace < 0 && record != nullptr && follows(record->Source()))
      nextPlace = static_cast<int32>(kept.size());
    kept.push_back(record);
  }
  if (place < 0)
    place = nextPlace >= 0 ? nextPlace : static_cast<int32>(kept.size());
  kept.insert(kept.begin() + place, records.begin(), records.end());
  fRecords.MakeEmpty();
  for (void* record : kept) fRecords.AddItem(record);
  // The list moved under the index: every question reads the list until the next rebuild.
  fIndex.Clear();
  return removed;
}

bool STMarkups::AddMarkDay(MarkDay* record)
{
  // On false the record still belongs to the caller.
  if (record == nullptr || !fRecords.AddItem(record))
    return false;
  fIndexStale = true;
  return true;
}

// The accept function decides both the choice and the length of the walk: its first true ends the
// search, while one that keeps returning false sees every entry of the day, as MarksOf needs. It
// must cope with an entry that has no record.
template <typename Accept>
MarkDay* STMarkups::Find(long month, long day, Accept accept) const
{
  if (!IsRealDay(month, day))
    return nullptr;
  UpdateIndex();
  int32 from = fIndex.Indexed();
  if (fRecords.CountItems() < from) {
    // The list shrank behind the index's back: read all of it.
    from = 0;
  } else {
    for (const MarkDayIndex::Entry& entry :
         fIndex.EntriesOf(static_cast<int32>(month), static_cast<int32>(day)))
      if (accept(entry))
        return entry.record;
  }
  // Covers what the index does not, such as the whole list after ReplaceRecords has cleared the
  // index.
  for (int32 i = from; i < fRecords.CountItems(); i++) {
    MarkDayIndex::Entry entry = MarkDayIndex::EntryOf(MarkDayAt(i));
    // A null record has no day to compare, so it is passed to accept on any date; this is how
    // IsMarkDay comes to print its trace.
    if ((entry.record == nullptr || SameDay(entry, month, day)) && accept(entry))
      return entry.record;
  }
  return nullptr;
}

template <typename Fits>
bool STMarkups::Ask(bool Prefs::*setting, long month, long day, bool print, Fits fits) const
{
  // Reads the setting itself, not the records' active flag, so switching a class off works here
  // without a new CheckHolidays.
  if (!(Prefs::getSTPrefs()->*setting))
    return false;
  MarkDay* found = Find(
      month, day, [&](const MarkDayIndex::Entry& entry) { return entry.record != nullptr && fits(entry); });
  if (found == nullptr)
    return false;
  if (print)
    found->PrintToStream();
  return true;
}

MarkDay* STMarkups::IsMarkDay(long month, long day, long year)
{
  return Find(month, day, [&](const MarkDayIndex::Entry& entry) {
    if (entry.record == nullptr) {
      printf(" - oops Markday\n");
      return false;
    }
    return IsMarkOf(entry, year);
  });
}

bool STMarkups::IsEventDay(long month, long day, long year, bool print)
{
  return Ask(&Prefs::days_event, month, day, print, [&](const MarkDayIndex::Entry& entry) {
    // An event must carry its own year: a record of year 0 is refused, even when year 0 is asked
    // for.
    return entry.code == 'evnt' && entry.year != 0 && entry.year == year;
  });
}

// The year is ignored because a memo counts in every year, as in IsMarkOf.
bool STMarkups::IsUserDay(long month, long day, long /*year*/, bool print)
{
  return Ask(&Prefs::days_user, month, day, print,
             [&](const MarkDayIndex::Entry& entry) { return entry.code == 'user'; });
}

bool STMarkups::IsWorkFreeDay(long month, long day, long year, bool print)
{
  return Ask(&Prefs::days_workfree, month, day, print, [&](const MarkDayIndex::Entry& entry) {
    // Records of the own region count as work-free too, so with both settings on an 'enUS' record
    // answers here as well as in IsLocalDay.
    return (entry.code == 'wfre' || entry.code == fRegion) && YearFits(entry, year);
  });
}

bool STMarkups::IsLocalDay(long month, long day, long year, bool print)
{
  return Ask(&Prefs::days_local, month, day, print, [&](const MarkDayIndex::Entry& entry) {
    return entry.code == fRegion && YearFits(entry, year);
  });
}

bool STMarkups::IsGlobalDay(long month, long day, long year, bool print)
{
  return Ask(&Prefs::days_global, month, day, print, [&](const MarkDayIndex::Entry& entry) {
    return IsGlobalCode(entry.code) && YearFits(entry, year);
  });
}

std::vector<MarkDay*> STMarkups::MarksOf(long month, long day, long year) const
{
  std::vector<MarkDay*> marks;
  // The function refuses every entry, so Find walks the whole day and its null result means
  // nothing.
  Find(month, day, [&](const MarkDayIndex::Entry& entry) {
    if (entry.record != nullptr && IsMarkOf(entry, year))
      marks.push_back(entry.record);
    return false;
  });
  return marks;
}

void STMarkups::GetMarkText(long month, long day, long year, BString* text, bool multiLine)
{
  if (text == nullptr) {
    printf(" >BStringPtr is NULL\n");
    return;
  }
  bool first = true;
  for (MarkDay* record : MarksOf(month, day, year)) {
    // The old text is replaced only once a first record is there, so a day without marks leaves
    // the string as it was, even with multiLine.
    if (first && multiLine) {
      text->SetTo(record->DateText());
      text->Append("\n");
    }
    first = false;
    if (record->Class() == MDC_GLOBAL) {
      text->Append(long2asc(record->Code()));
      text->Append(" : ");
    }
    text->Append(record->NameString());
    text->Append(multiLine ? "\n" : " | ");
  }
}

void STMarkups::GetMarkUpText(long month, long day, long year, BString* text, bool /*flag*/)
{
  if (text == nullptr) {
    printf(" >BStringPtr is NULL\n");
    return;
  }
  bool first = true;
  for (MarkDay* record : MarksOf(month, day, year)) {
    if (!first)
      text->Append(kMarkUpSeparator);
    first = false;
    text->Append("\t<b>");
    text->Append(FontTagOf(record->Class()));
    // Names are the user's free text; escaped, a '<' or '&' cannot break the exported page.
    text->Append(EscapeMarkup(record->Name()).c_str());
    if (record->Class() == MDC_GLOBAL) {
      text->Append(" (");
      text->Append(EscapeMarkup(long2asc(record->Code())).c_str());
      text->Append(")");
    }
    // Closes, in reverse order, the font tag from FontTagOf and the bold tag before it.
    text->Append("</font></b>");
    text->Append("\n");
  }
}
