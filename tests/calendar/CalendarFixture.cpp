/*
 * Builds the data a month view needs and draws the view into an offscreen bitmap, whose pixels the
 * tests then read or save. The constructor writes the mark-day file before it creates the shared
 * settings and registry, and the destructor deletes the view first, then those two in reverse
 * order. Pixel reading and saving use the bitmap of the latest Render, so a Render must come
 * first.
 */
#include "CalendarFixture.h"

#include <Bitmap.h>
#include <BitmapStream.h>
#include <File.h>
#include <TranslatorRoster.h>

#include <filesystem>
#include <map>
#include <tuple>

#include "KZLabel.h"
#include "Labels.h"
#include "MonView.h"
#include "Prefs.h"
#include "STMarkups.h"

CalendarFixture::CalendarFixture(const std::string& markDays)
{
  fHome.WriteFile("people/MarkDays", markDays);
  // The window fills the label list before anything asks for a label; so does the fixture.
  KZLabel::getKZLabel("Calvoria")->MirrorList(eLabel);
  Prefs::getSTPrefs();
  STMarkups::getSTMarkups();
}

CalendarFixture::~CalendarFixture()
{
  Release();
  STMarkups::getSTMarkups()->DeleteMe();
  Prefs::getSTPrefs()->DeleteMe();
}

// Undoes Render and does nothing before the first one. The view is taken out before it is deleted,
// so the bitmap keeps no pointer to it, and Unlock matches the Lock that Render leaves held.
void CalendarFixture::Release()
{
  if (!fBitmap)
    return;
  fBitmap->RemoveChild(fView);
  delete fView;
  fBitmap->Unlock();
  delete fBitmap;
  fBitmap = nullptr;
  fView = nullptr;
}

// The fixture owns the returned view, which lives until the next Render. For day 0 the view is
// built with day 1, but DrawTable gets false.
MonView* CalendarFixture::Render(long year, int month, int selectedDay, BRect bounds)
{
  Release();
  fBitmap = new BBitmap(bounds, B_BITMAP_CLEAR_TO_WHITE | B_BITMAP_ACCEPTS_VIEWS, B_RGB32);
  fBitmap->Lock();
  fView = new MonView(bounds, "testMon", year, month, selectedDay > 0 ? selectedDay : 1, true);
  fBitmap->AddChild(fView);
  fView->DrawMonInfo();
  fView->Draw(bounds);
  fView->DrawTable(selectedDay > 0);
  for (int32 i = 0; i < fView->CountChildren(); i++) fView->ChildAt(i)->Draw(fView->ChildAt(i)->Bounds());
  return fView;
}

rgb_color CalendarFixture::PixelAt(int32 x, int32 y) const
{
  return fBitmap->PixelAt(x, y);
}

// Both edges of the rectangle are included and alpha is ignored. On a tie the smallest red, green,
// blue triple wins, because the map is sorted and only a higher count replaces the best.
rgb_color CalendarFixture::DominantColor(BRect rect) const
{
  std::map<std::tuple<int, int, int>, int> counts;
  for (int32 y = int32(rect.top); y <= int32(rect.bottom); y++)
    for (int32 x = int32(rect.left); x <= int32(rect.right); x++) {
      rgb_color c = fBitmap->PixelAt(x, y);
      counts[{c.red, c.green, c.blue}]++;
    }
  std::tuple<int, int, int> best{0, 0, 0};
  int most = -1;
  for (const auto& [colour, count] : counts)
    if (count > most) {
      most = count;
      best = colour;
    }
  return make_color(uint8(std::get<0>(best)), uint8(std::get<1>(best)), uint8(std::get<2>(best)));
}

bool CalendarFixture::Save(const char* name) const
{
  const std::string folder = BuildPath("test-output/calendar");
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/" + name;
  BFile file(path.c_str(), B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
  if (file.InitCheck() != B_OK)
    return false;
  BBitmapStream stream(fBitmap);
  status_t status = BTranslatorRoster::Default()->Translate(&stream, nullptr, nullptr, &file, B_PNG_FORMAT);
  BBitmap* detached = nullptr;
  // The stream owns its bitmap and would delete it; detaching leaves it to the fixture.
  stream.DetachBitmap(&detached);
  return status == B_OK;
}
