#pragma once

#include <GraphicsDefs.h>
#include <Rect.h>

#include <string>

#include "TestHome.h"

class BBitmap;
class MonView;

// A private home with a mark-day file, the settings and the registry made from it, and a
// month view rendered into an offscreen picture the way the export renders it.
class CalendarFixture {
 public:
  explicit CalendarFixture(const std::string& markDays);
  ~CalendarFixture();

  // A month view of the given size, filled and drawn; selected day 0 selects none.
  MonView* Render(long year, int month, int selectedDay, BRect bounds = BRect(0, 0, 225, 170));
  rgb_color PixelAt(int32 x, int32 y) const;
  // The colour most of a rectangle's pixels have (a cell's fill, whatever its number covers).
  rgb_color DominantColor(BRect rect) const;
  // Saves the picture as PNG under test-output/calendar in the build tree, for a person to see.
  bool Save(const char* name) const;
  const TestHome& Home() const { return fHome; }

 private:
  void Release();

  TestHome fHome;
  BBitmap* fBitmap = nullptr;
  MonView* fView = nullptr;
};
