/*
 * Renders month grids offscreen and saves them as image files. ImageFromMon makes the export
 * folder, settles on a path, draws a MonView attached to a bitmap and hands the bitmap to
 * LocalImageSave, which translates it into the temporary file of an ExportFile and commits that.
 * Failures are traced on standard output and not returned by ImageFromMon. ExportFolderPath also
 * serves the HTML pages, so pages and pictures share a folder unless the fallback is used.
 */
#include "ImageExport.h"

#include <Application.h>
#include <Bitmap.h>
#include <BitmapStream.h>
#include <Directory.h>
#include <Errors.h>
#include <File.h>
#include <OS.h>
#include <PathMapping.h>
#include <TranslatorFormats.h>
#include <TranslatorRoster.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "DayView.h"
#include "ExportFile.h"
#include "MonView.h"

namespace {

// BRect edges are inclusive, so this is 226 by 171 pixels.
const BRect kImageBounds(0, 0, 225, 170);
constexpr float kImageTextOffset = 10;

// Whether a file can be made beside path (nothing is created or truncated to find out).
status_t CheckWritable(const char* path)
{
  // The folder is what counts: ExportFile creates a new file in it and renames, so the permissions
  // of an old picture do not matter.
  std::string folder = platform::ParentOf(path);
  struct stat info;
  if (stat(folder.c_str(), &info) != 0)
    return status_from_errno(errno);
  if (!S_ISDIR(info.st_mode))
    return B_NOT_A_DIRECTORY;
  return access(folder.c_str(), W_OK) == 0 ? B_OK : status_from_errno(errno);
}

void MakeExportFolder()
{
  BString folder = ExportFolderPath();
  BDirectory directory(folder.String());
  if (directory.InitCheck() == B_OK)
    return;
  // The folder above is the user's "people" folder; make it too when it is missing.
  BString parent = platform::ParentOf(folder.String()).c_str();
  // mkdir makes one level at a time, hence parent before child. Errors are left to CheckWritable,
  // which runs next on the same folder.
  mkdir(parent.String(), 0755);
  mkdir(folder.String(), 0755);
  printf("mkdir\n");
}

// The picture's path: the export folder, or the user's private fallback folder when that
// cannot be written.
bool ChooseImagePath(long year, long month, BString* path)
{
  *path = MonthImagePath(year, month);
  status_t status = CheckWritable(path->String());
  if (status == B_OK)
    return true;
  printf("Err\t%s %ld\n", path->String(), static_cast<long>(status));

  char name[64];
  snprintf(name, sizeof(name), "Almer%ld%ld.png", year, month);
  BString folder = ExportFallbackFolder();
  path->SetToFormat("%s/%s", folder.String(), name);
  // An empty folder would turn the path into a name in the root folder, so it is refused before
  // that path is checked.
  status = folder.IsEmpty() ? B_NOT_ALLOWED : CheckWritable(path->String());
  if (status == B_OK)
    return true;
  printf("\n and no ramdisk..\n\t%s %ld\n", path->String(), static_cast<long>(status));
  return false;
}

// The view must already be attached to the locked bitmap, since the drawing calls here go straight
// into it. The date members are set before DrawMonInfo so that the drawing uses the requested
// month.
void RenderMonth(MonView* view, long year, long month)
{
  view->month = static_cast<int32>(month);
  view->year = static_cast<int32>(year);
  view->day = 1;
  view->DrawMonInfo();
  view->Draw(kImageBounds);
  view->DrawTable(false);

  // Cells are drawn once with the today flag cleared, so no picture shows a today mark.
  const bool locked = be_app && be_app->Lock();
  for (int32 i = 0; i < view->CountChildren(); i++) {
    DayView* cell = view->DayAt(i);
    // Children for which DayAt gives null are passed over.
    if (!cell)
      continue;
    cell->SetToday(false);
    cell->Draw(cell->Bounds());
  }
  view->DrawTable(false);
  // snooze counts in microseconds, so this waits half a millisecond, with the application still
  // locked if the lock was obtained.
  snooze(500);
  if (locked)
    be_app->Unlock();
}

}  // namespace

BString ExportFolderPath()
{
  return BString(platform::MapPath("/boot/home/people/AlmerCal").c_str());
}

BString MonthImageName(long year, long month)
{
  BString name;
  name.SetToFormat("Almer%ld%02ld.png", year, month);
  return name;
}

BString MonthImagePath(long year, long month)
{
  BString path;
  path.SetToFormat("%s/%s", ExportFolderPath().String(), MonthImageName(year, month).String());
  return path;
}

void ImageFromMon(long year, long month, int)
{
  MakeExportFolder();
  BString path;
  if (!ChooseImagePath(year, month, &path))
    return;

  // B_BITMAP_ACCEPTS_VIEWS is what allows AddChild on a bitmap, and the bitmap has to stay locked
  // while its view is drawn and removed.
  auto* bitmap = new BBitmap(kImageBounds, B_BITMAP_CLEAR_TO_WHITE | B_BITMAP_ACCEPTS_VIEWS, B_RGB32);
  bitmap->Lock();
  auto* view = new MonView(kImageBounds, "iMon", year, static_cast<int>(month), 31, true);
  view->fTextOffset = kImageTextOffset;
  bitmap->AddChild(view);

  RenderMonth(view, year, month);
  LocalImageSave(path.String(), bitmap);

  // An attached view belongs to the bitmap, which would delete it too; taking it out first leaves
  // a single owner for the delete.
  bitmap->RemoveChild(view);
  delete view;
  bitmap->Unlock();
  delete bitmap;
}

uint32 ImageTypeForName(const char* path)
{
  // The comparison is case-sensitive: a name ending in ".JPG" falls through to PNG.
  if (strstr(path, ".jpg"))
    return B_JPEG_FORMAT;
  if (strstr(path, ".gif"))
    return B_GIF_FORMAT;
  return B_PNG_FORMAT;
}

int LocalImageSave(const char* path, BBitmap* bitmap)
{
  const uint32 type = ImageTypeForName(path);
  if (!bitmap) {
    printf("Error Bitmap is NULL \n");
    return -1;
  }
  ExportFile target(path);
  // This is a second descriptor on the file ExportFile made. Without a create flag the open fails
  // if that file does not exist.
  BFile file(target.TemporaryPath(), B_WRITE_ONLY);
  if (target.InitCheck() != B_OK || file.InitCheck() != B_OK) {
    printf("Error creat '%s'\n", path);
    return -1;
  }
  BBitmapStream stream(bitmap);
  status_t status = BTranslatorRoster::Default()->Translate(&stream, nullptr, nullptr, &file, type);
  if (status != B_OK)
    printf("Error writing '%s' %ld\n", path, static_cast<long>(status));
  BBitmap* detached = nullptr;
  // The stream owns the bitmap it was built on and would delete it at the end of this function.
  // Detaching hands it back, so the caller can still delete it.
  stream.DetachBitmap(&detached);
  // Closes this descriptor before Commit renames the finished file.
  file.Unset();
  if (target.Commit() != B_OK)
    printf("Error creat '%s'\n", path);
  return 0;
}
