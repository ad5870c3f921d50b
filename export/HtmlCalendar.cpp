/*
 * Runs the HTML export of one month or one year. The layout from the settings decides how many
 * pictures are rendered and which page is written; the page goes through an ExportFile and is
 * opened once it is in place. A failed picture does not stop the page, since ImageFromMon returns
 * no result.
 */
#include "HtmlCalendar.h"

#include <FileManager.h>
#include <unistd.h>

#include <cstdio>

#include "ExportFile.h"
#include "HtmlPage.h"
#include "ImageExport.h"
#include "Prefs.h"

void export_html_calendar(long year, long month)
{
  int layout = kMonthPage;
  if (Prefs* prefs = Prefs::getSTPrefs()) {
    layout = prefs->HtmModus;
    printf("prefs.HtmModus= %d\n", layout);
  } else {
    printf("missing prefs\n");
  }

  // Pictures come first, so that they exist when the page naming them is opened.
  if (layout == kMonthPage) {
    ImageFromMon(year, month, 0);
  } else {
    for (long m = 1; m <= 12; m++) ImageFromMon(year, m, 0);
  }
  YCalToHtml(year, month, layout);
}

BString PagePath(long year, long month, int layout)
{
  BString path;
  const BString folder = ExportFolderPath();
  switch (layout) {
    case kAllMonthsMonthPage:
    // Both month layouts share one name: March 2010 gives MON201003.htm.
    case kMonthPage:
      path.SetToFormat("%s/MON%ld%02ld.htm", folder.String(), year, month);
      break;
    case kYearPage:
      path.SetToFormat("%s/YCAL%ld.htm", folder.String(), year);
      break;
    case kCompactYearPage:
      path.SetToFormat("%s/CAL%ld.htm", folder.String(), year);
      break;
    default:
      break;
  }
  return path;
}

void YCalToHtml(long year, long month, int layout)
{
  const BString path = PagePath(year, month, layout);
  if (path.Length() == 0)
    return;
  // A page has no fallback folder: when it cannot be written the user is told where and why.
  ExportFile target(path.String());
  // fclose closes the descriptor it was given, so the stream gets a duplicate and ExportFile keeps
  // its own for Commit.
  FILE* file = target.InitCheck() == B_OK ? fdopen(dup(target.Descriptor()), "w") : nullptr;
  if (!file) {
    ReportExportFailure(path.String(), target.InitCheck() != B_OK ? target.InitCheck() : B_NO_MEMORY);
    return;
  }
  switch (layout) {
    case kYearPage:
      WriteYearPage(file, year);
      break;
    case kCompactYearPage:
      WriteCompactYearPage(file, year);
      break;
    default:
      WriteMonthPage(file, year, month);
      break;
  }
  bool written = !ferror(file);
  // fclose flushes the last buffer, so a full disk may show up here first; ferror has to be asked
  // before, while the stream exists. Without a commit, the destructor removes the temporary file
  // and an older page stays.
  written = fclose(file) == 0 && written;
  status_t status = written ? target.Commit() : B_IO_ERROR;
  if (status != B_OK) {
    ReportExportFailure(path.String(), status);
    return;
  }
  // The file manager shows the page in the preferred browser; it is not waited for.
  open_with_file_manager(path.String());
}
