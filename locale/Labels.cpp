/*
 * Turns a label number into the text shown to the user. The table is indexed by that number, so a
 * text's position is its identity: inserting or removing an entry in the middle would shift the
 * later ones away from the constants in Labels.h. getLabel hands the table and a number from 1 to
 * 99 to the program's KZLabel object, and uses the table's own text when there is no such object.
 * The array bound makes the compiler reject surplus entries, while missing ones would silently
 * become null.
 */
#include "Labels.h"

#include "KZLabel.h"

// Numbers without a label of their own hold their number as text; 20, 26 and 27 are unused.
const char* const eLabel[kLabelCount + 1] = {
    "Calvoria",            // 0
    "OK",                  // 1
    "Cancel",              // 2
    "Broadcast",           // 3
    "Quit",                // 4
    "About",               // 5
    "Clip",                // 6
    "07",                  // 7
    "08",                  // 8
    "09",                  // 9
    "AM/PM",               // 10
    "11",                  // 11
    " Today-Now ",         // 12
    "13",                  // 13
    "14",                  // 14
    "About",               // 15
    "vorM-am",             // 16
    "nachM-pm",            // 17
    "E24h",                // 18
    "19",                  // 19
    "20",                  // 20
    "Thanks",              // 21
    "22",                  // 22
    "23",                  // 23
    "24",                  // 24
    "25",                  // 25
    "26",                  // 26
    "27",                  // 27
    "28",                  // 28
    "29",                  // 29
    "HTML-View",           // 30
    "MarkDays",            // 31
    "Open MarkDays-File",  // 32
    "Reload MarkDays",     // 33
    "34",                  // 34
    "Globals",             // 35
    "Locals",              // 36
    "Users",               // 37
    "vEvents",             // 38
    "Workfree",            // 39
    "40",                  // 40
    "1M Page",             // 41
    "2Row Page",           // 42
    "3Row Page",           // 43
    "44",                  // 44
    "45",                  // 45
    "46",                  // 46
    "47",                  // 47
    "48",                  // 48
    "49",                  // 49
    "50",                  // 50
    "51",                  // 51
    "52",                  // 52
    "53",                  // 53
    "54",                  // 54
    "55",                  // 55
    "56",                  // 56
    "57",                  // 57
    "58",                  // 58
    "59",                  // 59
    "60",                  // 60
    "61",                  // 61
    "62",                  // 62
    "63",                  // 63
    "64",                  // 64
    "65",                  // 65
    "66",                  // 66
    "67",                  // 67
    "68",                  // 68
    "69",                  // 69
    "70",                  // 70
    "Expand View",         // 71
    "Triple-Preview",      // 72
    "WindowTab",           // 73
    "74",                  // 74
    "Jan.",                // 75
    "Feb.",                // 76
    "Mar.",                // 77
    "Apr.",                // 78
    "May.",                // 79
    "Jun.",                // 80
    "Jul.",                // 81
    "Aug.",                // 82
    "Sep.",                // 83
    "Oct.",                // 84
    "Nov.",                // 85
    "Dec.",                // 86
    "e87",                 // 87
    "AM",                  // 88
    "PM",                  // 89
    "E24h",                // 90
    "Su",                  // 91
    "Mo",                  // 92
    "Tu",                  // 93
    "We",                  // 94
    "Th",                  // 95
    "Fr",                  // 96
    "Sa",                  // 97
    "Wk",                  // 98
    "99",                  // 99
    "100",                 // 100
    nullptr,
};

// Callers may compute the number from a base constant: March is kMonthLabelBase + 3 = 77, "Mar.",
// and the afternoon is kAmPmLabelBase + 2 = 89, "PM".
const char* getLabel(int number)
{
  // This check comes before the number is used as an index, so the accesses below stay within 1 to
  // 99 and can't reach the null entry at 101. Slot 100 exists in the table, but asking for it
  // gives the program name.
  if (number <= 0 || number > 99)
    return eLabel[0];
  // The object is fetched anew on each call and may be null; the built-in text then keeps the
  // interface usable.
  KZLabel* dictionary = KZLabel::getKZLabel(eLabel[0]);
  if (dictionary == nullptr)
    return eLabel[number];
  // The answer need not point into eLabel, so compare labels by their text and not by address.
  return dictionary->getLabel(eLabel, number);
}
