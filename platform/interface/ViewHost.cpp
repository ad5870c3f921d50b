#include "interface/ViewHost.h"

#include <Locker.h>
#include <View.h>
#include <Window.h>

#include "display/Canvas.h"

ViewHost::ViewHost(BWindow* window, int32 width, int32 height)
    : fWindow(window), fCanvas(std::make_unique<Canvas>(width, height))
{
}

ViewHost::ViewHost(BBitmap* bitmap, uint8* bits, int32 width, int32 height, int32 bytesPerRow,
  bool alpha)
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
  // A thread that locked the window to invalidate gets its update pass even when no other
  // message follows (the window posts itself one, at most one at a time).
  if (fWindow != nullptr)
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
