#pragma once

#include <InterfaceDefs.h>
#include <Looper.h>
#include <Point.h>
#include <Rect.h>
#include <WindowDefs.h>
#include <WindowGeometry.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class BButton;
class BMessage;
class BView;
class ViewHost;

namespace BPrivate {
class ScreenWindow;
}

// A window on the desktop: a looper with its own thread (started by the first Show) and a
// backing store its views draw into. Frame() is in screen coordinates, Bounds() at (0, 0).
class BWindow : public BLooper {
 public:
  BWindow(BRect frame, const char* title, window_type type, uint32 flags,
          uint32 workspace = B_CURRENT_WORKSPACE);
  BWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
          uint32 workspace = B_CURRENT_WORKSPACE);
  virtual ~BWindow();

  // Hooks.
  virtual void FrameMoved(BPoint newPosition);
  virtual void FrameResized(float newWidth, float newHeight);
  virtual void WindowActivated(bool active);
  virtual void Zoom(BPoint origin, float width, float height);
  virtual void MenusBeginning();
  virtual void MenusEnded();
  bool QuitRequested() override;
  void Quit() override;
  void DispatchMessage(BMessage* message, BHandler* handler) override;
  void MessageReceived(BMessage* message) override;
  BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 what,
                             const char* property) override;
  status_t GetSupportedSuites(BMessage* data) override;

  virtual void Show();
  virtual void Hide();
  bool IsHidden() const { return fHideLevel > 0; }
  void Activate(bool active = true);
  bool IsActive() const { return fActive; }
  void Zoom();

  void SetTitle(const char* title);
  const char* Title() const { return fTitle.c_str(); }
  status_t SetLook(window_look look);
  window_look Look() const { return fLook; }
  status_t SetFeel(window_feel feel);
  window_feel Feel() const { return fFeel; }
  status_t SetType(window_type type);
  window_type Type() const;
  status_t SetFlags(uint32 flags);
  uint32 Flags() const { return fFlags; }
  uint32 Workspaces() const { return B_ALL_WORKSPACES; }

  BRect Frame() const { return fFrame; }
  BRect Bounds() const;
  // Device pixels per unit of its backing store: the desktop's scale when the window was made.
  // Views draw in units; a picture of this many times their resolution is drawn 1:1.
  float Scale() const;
  void MoveTo(BPoint where);
  void MoveTo(float x, float y) { MoveTo(BPoint(x, y)); }
  void MoveBy(float dx, float dy);
  void ResizeTo(float width, float height);
  void ResizeBy(float dw, float dh);
  void CenterOnScreen();
  void SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight);
  void GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight, float* maxHeight) const;

  void ConvertToScreen(BPoint* point) const;
  BPoint ConvertToScreen(BPoint point) const;
  void ConvertFromScreen(BPoint* point) const;
  BPoint ConvertFromScreen(BPoint point) const;
  void ConvertToScreen(BRect* rect) const;
  BRect ConvertToScreen(BRect rect) const;
  void ConvertFromScreen(BRect* rect) const;
  BRect ConvertFromScreen(BRect rect) const;

  // Views: the window's own children are children of its top view, which covers Bounds().
  void AddChild(BView* child, BView* before = nullptr);
  bool RemoveChild(BView* child);
  int32 CountChildren() const;
  BView* ChildAt(int32 index) const;
  BView* FindView(const char* name) const;
  BView* FindView(BPoint point) const;  // deepest shown view at a point of the window
  BView* CurrentFocus() const;
  BView* LastMouseMovedView() const { return fHoverView; }

  void SetDefaultButton(BButton* button);
  BButton* DefaultButton() const { return fDefaultButton; }

  // A key with the command key (Ctrl) held sends the message to the target (the window when
  // null) before the focus view sees the key. Letters match in either case.
  void AddShortcut(uint32 key, uint32 modifiers, BMessage* message, BHandler* target = nullptr);
  void RemoveShortcut(uint32 key, uint32 modifiers);
  bool HasShortcut(uint32 key, uint32 modifiers) const;

  void UpdateIfNeeded();  // runs a pending update pass now (the window must be locked)
  void Sync() const;
  void Flush() const { Sync(); }
  bool NeedsUpdate() const;
  bool IsFront() const { return fActive; }

  // Platform internals: the owner of the backing store.
  ViewHost* Host() const { return fHost; }

 protected:
  void DispatchFinished() override;

 private:
  friend class BView;
  friend class ViewHost;
  struct Shortcut;

  void Init(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags);
  void HandleMouse(BMessage* message);
  void RouteMouseMoved(BPoint where, BView* under);
  void HandleKey(BMessage* message);
  bool HandleStandardKey(const char* bytes, int32 length, int32 modifiers);
  void HandleWheel(BMessage* message);
  bool HandleShortcut(BMessage* message);
  void HandleMovedOrResized(BMessage* message);
  void SetFocus(BView* view, bool focus);
  void ViewDetaching(BView* view);
  void NoteFrameChange(bool moved, bool resized);
  void RunUpdate();
  void ScheduleUpdate();
  void Present();
  void ApplySize(float width, float height);
  bool HandleWindowScripting(BMessage* message);
  BView* ViewUnder(BPoint where) const;

  ViewHost* fHost;
  BView* fTopView;
  BView* fFocus = nullptr;
  BView* fMouseView = nullptr;  // gets every mouse message while a button is held
  BView* fHoverView = nullptr;
  BButton* fDefaultButton = nullptr;
  std::string fTitle;
  BRect fFrame;
  BPoint fReportedOrigin;
  float fReportedWidth;
  float fReportedHeight;
  window_look fLook;
  window_feel fFeel;
  uint32 fFlags;
  int32 fHideLevel = 1;
  bool fActive = false;
  bool fRunning = false;
  bool fQuitting = false;
  std::atomic<bool> fUpdatePosted{false};
  WindowSizeLimits fLimits;
  std::unique_ptr<BPrivate::ScreenWindow> fScreen;  // the native window, the display's
  std::vector<Shortcut*> fShortcuts;
  std::vector<int32> fMenuKeys;  // keys pressed while a menu was open: their releases are the menu's
};
