#pragma once

#include <String.h>

// The HTML calendar: month pictures and a page listing the days with their marks, in one of
// four layouts, written into the export folder and then opened with the file manager.
enum HtmlLayout {
  kAllMonthsMonthPage = 0,  // twelve pictures, the month page
  kMonthPage = 1,           // the month's picture, the month page
  kYearPage = 2,            // twelve pictures, two months a row, every day
  kCompactYearPage = 3,     // twelve pictures, three months a row, marked days only
};

// The export a secondary click on a month starts: the layout comes from the settings.
void export_html_calendar(long year, long month);

// Writes the page of the layout and opens it; any other layout writes nothing.
void YCalToHtml(long year, long month, int layout);

// Where the page of a layout goes; empty for a layout without page.
BString PagePath(long year, long month, int layout);
