/*
 * Writes the month page and the two year pages as HTML text to a stream the caller has opened.
 * Each writer puts out the shared head, then a picture by its file name and the days of the month,
 * asking STMarkups about the marks day by day. Results of the output calls are not checked here:
 * the caller has to look at the stream's error flag, and it also closes the stream.
 */
#include "HtmlPage.h"

#include <CalendarMath.h>
#include <String.h>

#include "Labels.h"
#include "MarkupEscape.h"
#include "STMarkups.h"

namespace {

constexpr int kTableWidth = 620;
constexpr int kTableBorder = 0;
// Days 1 to 13 stand in the left column of the month page and the rest in the right one: 15 days
// in a month of 28, 18 in a month of 31.
constexpr long kFirstColumnDays = 13;

const char* const kHead =
    "<html><head>\n"
    "<META HTTP-EQUIV='Content-Type' CONTENT='text/html; charset=utf-8'>\n";
const char* const kBaseFont = "<BASEFONT FACE='VERDANA,ARIAL,HELVETICA' size='1'>\n";
const char* const kYearTitle = "<TITLE>Calvoria Kalender komplett</TITLE>\n";

// The order is month, day, year, as in the STMarkups calls, while the page writers take the year
// first. All are long, so the compiler does not notice a swap.
bool IsMarked(long month, long day, long year)
{
  return STMarkups::getSTMarkups()->IsMarkDay(month, day, year) != nullptr;
}

// The day's marks as HTML, made afresh for every day.
BString MarkText(long month, long day, long year, bool flag)
{
  BString text;
  STMarkups::getSTMarkups()->GetMarkUpText(month, day, year, &text, flag);
  return text;
}

long DaysIn(long month, long year)
{
  // TagePerMonat is given the month counted from 0, so March goes in as 2.
  return TagePerMonat(static_cast<int>(month - 1), static_cast<int>(year));
}

// The title is written as it comes: the caller passes the whole TITLE element with any text in it
// already escaped.
void WriteHeader(FILE* file, const char* title)
{
  fputs(kHead, file);
  fputs(title, file);
  fputs(kBaseFont, file);
  fputs("</head>\n", file);
}

}  // namespace

void WriteMonthPage(FILE* file, long year, long month)
{
  // A dictionary's month name is text, not markup.
  const std::string monthName = EscapeMarkup(getLabel(static_cast<int>(kMonthLabelBase + month)));
  BString title;
  title.SetToFormat("<TITLE>Calvoria Monat %s</TITLE>\n", monthName.c_str());
  WriteHeader(file, title.String());
  fputs("<body bgcolor='ffffff'><center>\n", file);
  // The heading lies inside an HTML comment that runs to the closing arrow, so a browser does not
  // show the year.
  fprintf(file, "<!--br><center><h1>%ld</h1></center -->\n", year);
  fprintf(file, "<table width='%d' border='%d'>\n", kTableWidth, kTableBorder);
  fputs("<th colspan='4'> <hr> </th>\n", file);
  fputs("<tr><td width='10%'> &#160; </td><td>\n", file);
  fputs("\n<td width='45%' valign='top'><font size='1'>\n", file);
  // The name has to match MonthImageName, two-digit month included. It has no folder, so the
  // browser looks for the picture beside the page.
  fprintf(file, "<IMG  SRC='Almer%ld%02ld.png'><!-- align='left' valign='top'--><br>\n", year, month);

  const long days = DaysIn(month, year);
  for (long d = 1; d <= days; d++) {
    if (IsMarked(month, d, year))
      fprintf(file, "&#160; <b>%02ld</b>%s \n", d, MarkText(month, d, year, true).String());
    else
      fprintf(file, "&#160; <b>%02ld</b> \n", d);
    fputs("<hr>\n", file);
    // Closes the left cell after day 13 and opens the right one with the same width and font; the
    // cell open at the end is closed after the loop.
    if (d == kFirstColumnDays)
      fputs("</td><td width='45%' valign='top'><font size='1'>\n", file);
  }
  fputs("</td>\n", file);
  fputs("</tr>\n<tr><td colspan='4'> <hr> </td></tr>\n", file);
  fputs("</table>\n", file);
  fputs("</center></body></html>\n", file);
}

void WriteYearPage(FILE* file, long year)
{
  WriteHeader(file, kYearTitle);
  fputs("<body bgcolor='ffffff'>\n", file);
  fprintf(file, "\t<!--br><center><h1>%ld</h1></center -->\n", year);
  fprintf(file, "<table width='%d' border='%d'><tr>\n", kTableWidth, kTableBorder);
  for (long m = 1; m <= 12; m++) {
    // Odd months from March on start a new table, which pairs the months 1 and 2, 3 and 4, up to
    // 11 and 12. January uses the table opened before the loop.
    if (m == 3 || m == 5 || m == 7 || m == 9 || m == 11)
      fprintf(file, "</tr></table>\n<br><br>\n<table width='%d' border='%d'><tr>\n", kTableWidth,
              kTableBorder);
    fputs("\n<td width='50%' valign='top'><font size='1'>\n", file);
    fprintf(file, "<IMG  SRC='Almer%ld%02ld.png'><br>\n", year, m);
    const long days = DaysIn(m, year);
    for (long d = 1; d <= days; d++) {
      if (IsMarked(m, d, year))
        fprintf(file, "&#160; <b>%02ld</b> %s<br>", d, MarkText(m, d, year, false).String());
      else
        fprintf(file, "&#160; %02ld <br>", d);
      fputs("<hr>\n", file);
    }
    fputs("</td>\n", file);
  }
  fputs("</tr></table>\n", file);
  fputs("</body></html>\n", file);
}

void WriteCompactYearPage(FILE* file, long year)
{
  WriteHeader(file, kYearTitle);
  fputs("<body bgcolor='ffffff'><center><hr width='500'>\n", file);
  fprintf(file, "<!--br><center><h1>%ld</h1></center -->\n", year);
  fprintf(file, "<table width='%d' border='%d'><tr>\n", kTableWidth, kTableBorder);
  for (long m = 1; m <= 12; m++) {
    // Three months share a table, so new ones start at 4, 7 and 10. July has its own case because
    // the middle of the year gets an extra line break after the rule.
    if (m == 4 || m == 10)
      fprintf(file, "</tr></table>\n<br><hr width='500'>\n<table width='%d' border='%d'><tr>\n", kTableWidth,
              kTableBorder);
    if (m == 7)
      fprintf(file, "</tr></table>\n<br><hr width='500'><br>\n<table width='%d' border='%d'><tr>\n",
              kTableWidth, kTableBorder);
    fputs("\n<td width='32%' valign='top'><font size='1'>\n", file);
    fprintf(file, "<IMG  SRC='Almer%ld%02ld.png'><br>\n", year, m);
    const long days = DaysIn(m, year);
    for (long d = 1; d <= days; d++) {
      // Unmarked days write nothing, so a month without marks shows just its picture.
      if (IsMarked(m, d, year))
        fprintf(file, "&#160; <b>%02ld</b>%s<br>", d, MarkText(m, d, year, true).String());
    }
    fputs("</td>\n", file);
  }
  fputs("</tr></table>\n", file);
  fputs("</center></body></html>\n", file);
}
