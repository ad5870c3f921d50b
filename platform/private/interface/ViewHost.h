#pragma once

// Internal to the platform layer: what a window and a bitmap that accepts views have in common
// for their views: the backing store, the top view, the lock, the invalid and damaged areas.

#include <Point.h>
#include <Rect.h>

#include <memory>

class BBitmap;
class BLocker;
class BView;
class BWindow;
class Canvas;

class ViewHost {
 public:
  ViewHost(BWindow* window, int32 width, int32 height, float scale);
  ViewHost(BBitmap* bitmap, uint8* bits, int32 width, int32 height, int32 bytesPerRow, bool alpha);
  ~ViewHost();

  BWindow* Window() const { return fWindow; }
  BBitmap* Bitmap() const { return fBitmap; }
  Canvas& GetCanvas() { return *fCanvas; }
  BRect GetCanvasBounds() const;
  BView* TopView() const { return fTopView; }
  void SetTopView(BView* view) { fTopView = view; }
  BLocker& Lock() { return *fBitmapLock; }  // bitmaps only
  bool IsLockedByCaller() const;

  // Update pass: the area to redraw (host coordinates) and whether an update is running.
  void Invalidate(BRect rect);
  bool NeedsUpdate() const { return fInvalid.IsValid(); }
  BRect TakeInvalid();
  bool InUpdate() const { return fInUpdate; }
  BRect UpdateRect() const { return fUpdateRect; }
  void BeginUpdate(BRect rect);
  void EndUpdate();

  // What was drawn since the display was last told.
  void AddDamage(BRect rect);
  BRect TakeDamage();

  // The mouse state of the message being dispatched, for GetMouse.
  void SetCurrentMouse(BPoint where, uint32 buttons);
  void CurrentMouse(BPoint* where, uint32* buttons) const;

  ViewHost(const ViewHost&) = delete;
  ViewHost& operator=(const ViewHost&) = delete;

 private:
  void ScheduleFromOutside();

  BWindow* fWindow = nullptr;
  BBitmap* fBitmap = nullptr;
  std::unique_ptr<Canvas> fCanvas;
  std::unique_ptr<BLocker> fBitmapLock;
  BView* fTopView = nullptr;
  BRect fInvalid;
  BRect fDamage;
  BRect fUpdateRect;
  bool fInUpdate = false;
  BPoint fMouseWhere;
  uint32 fMouseButtons = 0;
};
