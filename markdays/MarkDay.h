#pragma once

#include <CalendarMath.h>
#include <String.h>
#include <SupportDefs.h>

#include <cstdio>

// Classes of mark days, assigned by the registry from a record's code.
enum { MDC_NONE = 0, MDC_GLOBAL = 1, MDC_LOCAL = 2, MDC_USER = 3, MDC_EVENT = 4, MDC_WORKFREE = 5 };

// One named day (or one day of every year) and the four-character code of whose day it is.
class MarkDay {
 public:
  // Longest date text a record holds.
  static constexpr int32 kMaxDateLength = 11;
  static constexpr uint32 kDefaultCode = 'deDE';

  // Today's date (unparsed), "--no-name--", code 'deDE'.
  MarkDay();
  // Name and date from the arguments, parsed at once.
  MarkDay(const char* name, const kz_calday* day);
  virtual ~MarkDay();

  virtual void NewName(const char* text);
  // Sets the date text and parses it. A text longer than kMaxDateLength is refused: the record
  // keeps its date and false is returned.
  virtual bool NewDate(const char* text);
  virtual void DateInData();
  virtual void PrintToStream();
  // "[HD][date][name][code]\n", a line the mark-day loader reads back.
  virtual void PrintToFile(FILE* file);
  // One <MarkDay> element; every text is escaped so the file stays well-formed XML.
  virtual void PrintToXML(FILE* file);

  int32 Number() const { return fNumber; }
  uint32 Code() const { return fCode; }
  void SetCode(uint32 code) { fCode = code; }
  const char* DateText() const { return fDate; }
  const char* Name() const { return fName.String(); }
  const BString& NameString() const { return fName; }
  int32 Day() const { return fDay; }
  int32 Month() const { return fMonth; }
  int32 Year() const { return fYear; }
  int32 Class() const { return fClass; }
  void SetClass(int32 markClass) { fClass = markClass; }
  bool IsActive() const { return fActive; }
  void SetActive(bool active) { fActive = active; }
  // The file a record was read from, for the sources that replace one file's records; 0 for
  // the records of no such source.
  uint32 Source() const { return fSource; }
  void SetSource(uint32 source) { fSource = source; }

  // Same month and day, and the year is 0 (every year) or equal.
  bool Matches(int32 month, int32 day, int32 year) const
  {
    return fMonth == month && fDay == day && (fYear == 0 || fYear == year);
  }

  // Records alive.
  static int32 Nr;

  MarkDay(const MarkDay&) = delete;
  MarkDay& operator=(const MarkDay&) = delete;

 private:
  int32 fNumber;
  uint32 fCode;
  char fDate[kMaxDateLength + 1];
  BString fName;
  int32 fDay;
  int32 fMonth;
  int32 fYear;
  int32 fClass;
  uint32 fSource = 0;
  bool fActive;
};
