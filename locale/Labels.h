#pragma once

// The built-in label table and the lookup every user-visible text goes through.
//
// Numbers 0 to 100 select a text; slot 101 is the null entry that ends the table, so code that
// copies the table counts 101 texts. The texts are also the keys of dictionary lines and of
// catalog entries, so they must never change.

constexpr int kLabelCount = 101;

// The label numbers the programs name. A month m (1 to 12) is kMonthLabelBase + m, an AM/PM
// value v (1 AM, 2 PM) kAmPmLabelBase + v, a weekday's header kLabelSunday and the six after it.
enum : int {
  kLabelProgram = 0,
  kLabelOk = 1,
  kLabelCancel = 2,
  kLabelBroadcast = 3,
  kLabelQuit = 4,
  kLabelClip = 6,
  kLabelAmPm = 10,
  kLabelTodayNow = 12,
  kLabelAbout = 15,
  kLabelThanks = 21,
  kLabelHtmlView = 30,
  kLabelMarkDays = 31,
  kLabelOpenMarkDays = 32,
  kLabelReloadMarkDays = 33,
  kLabelPage1 = 41,
  kLabelPage2 = 42,
  kLabelPage3 = 43,
  kLabelExpandView = 71,
  kLabelTriplePreview = 72,
  kLabelWindowTab = 73,
  kMonthLabelBase = 74,
  kAmPmLabelBase = 87,
  kLabelAm = 88,
  kLabelPm = 89,
  kLabelSunday = 91,
  kLabelWeek = 98,
};

extern const char* const eLabel[kLabelCount + 1];

// The text to show for a label number. 0 and numbers above 99 answer the program name (always the
// built-in text); 1 to 99 come from the dictionary (or the catalog in catalog mode). The caller
// neither frees nor changes the answer; a dictionary answer is valid until the next language
// change. A negative number answers the program name as well.
const char* getLabel(int number);
