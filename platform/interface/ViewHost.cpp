#include "interface/ViewHost.h"

#include <Locker.h>
#include <OS.h>
#include <View.h>
#include <Window.h>

#include "interface/Canvas.h"

ViewHost::ViewHost(BWindow* window, int32 width, int32 height, float scale)
    : fWindow(window), fCanvas(std::make_unique<Canvas>(width, height, scale))
{
}

ViewHost::ViewHost(BBitmap* bitmap, uint8* bits, int32 width, int32 height, int32 bytesPerRow, bool alpha)
    : fBitmap(bitmap),
      fCanvas(std::make_unique<Canvas>(bits, width, height, bytesPerRow, alpha)),
      fBitmapLock(std::make_unique<BLocker>("bitmap"))
{
}

ViewHost::~ViewHost() = default;

BRect ViewHost::GetCanvasBounds() const
{
  return fCanvas->Bounds();
}

bool ViewHost::IsLockedByCaller() const
{
  if (fWindow != nullptr)
    return fWindow->IsLocked();
  return fBitmapLock->IsLocked();
}

void ViewHost::Invalidate(BRect rect)
{
  rect = rect & fCanvas->Bounds();
  if (!rect.IsValid())
    return;
  fInvalid = fInvalid.IsValid() ? (fInvalid | rect) : rect;
  ScheduleFromOutside();
}

// Inside its own dispatch the window updates and shows after the message anyway; another
// thread that locked it to invalidate or draw needs a message to follow, or nothing would
// happen until the next input. The window posts itself one, at most one at a time.
void ViewHost::ScheduleFromOutside()
{
  if (fWindow != nullptr && fWindow->Thread() != find_thread(nullptr))
    fWindow->ScheduleUpdate();
}

BRect ViewHost::TakeInvalid()
{
  BRect rect = fInvalid;
  fInvalid = BRect();
  return rect;
}

void ViewHost::BeginUpdate(BRect rect)
{
  fInUpdate = true;
  fUpdateRect = rect;
}

void ViewHost::EndUpdate()
{
  fInUpdate = false;
  fUpdateRect = BRect();
}

void ViewHost::AddDamage(BRect rect)
{
  rect = rect & fCanvas->Bounds();
  if (!rect.IsValid())
    return;
  fDamage = fDamage.IsValid() ? (fDamage | rect) : rect;
  ScheduleFromOutside();
}

BRect ViewHost::TakeDamage()
{
  BRect rect = fDamage;
  fDamage = BRect();
  return rect;
}

void ViewHost::SetCurrentMouse(BPoint where, uint32 buttons)
{
  fMouseWhere = where;
  fMouseButtons = buttons;
}

void ViewHost::CurrentMouse(BPoint* where, uint32* buttons) const
{
  *where = fMouseWhere;
  *buttons = fMouseButtons;
}
