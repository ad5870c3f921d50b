#pragma once

#include <List.h>
#include <String.h>
#include <SupportDefs.h>

#include <string_view>

// One expansion line of the mark-day file: a name, a list of regions and a list of yyyymmdd
// dates, which expand into one MarkDay per region and date.
class MarkEDay {
 public:
  static constexpr int32 kMaxName = 63;
  static constexpr int32 kMaxRegions = 63;
  static constexpr int32 kMaxDates = 127;

  MarkEDay();
  explicit MarkEDay(const char* line);
  virtual ~MarkEDay();

  // Splits "[ED][name][regions][dates]"; false (with a trace) when the fields are not all there.
  virtual bool SetFromLine(const char* line);
  // Makes one MarkDay per region and date, region by region, and hands them to the list (which
  // owns them then); without a list they are deleted at once. Returns the records made.
  virtual int32 AddToMarkDayList(BList* list);
  // Diagnostic forms of splitting and expanding: they print the fields and every combination
  // and make no records.
  virtual bool ListAsMarkDay(const char* line);
  virtual int32 InListAsMarkDay(const char* line, BList* list);
  virtual void PrintToStream();

  int32 Number() const { return fNumber; }
  int32 Count() const { return fCount; }
  const char* Name() const { return fName.String(); }
  const char* Regions() const { return fRegions.String(); }
  const char* Dates() const { return fDates.String(); }

  // Expansions alive.
  static int32 Nr;

  MarkEDay(const MarkEDay&) = delete;
  MarkEDay& operator=(const MarkEDay&) = delete;

 private:
  struct Fields {
    long positions[5];  // the tag, the three field openings, the closing ']'; -1 when missing
    int32 missing;      // positions not found, 0 when the line splits
    std::string_view name, regions, dates;
  };
  static Fields Split(std::string_view line);
  bool CheckFields() const;

  int32 fNumber;
  BString fName;
  BString fRegions;
  BString fDates;
  int32 fCount;
};
