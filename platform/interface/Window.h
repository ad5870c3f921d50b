#pragma once

#include <InterfaceDefs.h>
#include <Looper.h>
#include <Point.h>
#include <Rect.h>
#include <WindowGeometry.h>

#include <atomic>
#include <string>
#include <vector>

class BButton;
class BMessage;
class BView;
class ViewHost;

enum window_type {
  B_UNTYPED_WINDOW = 0,
  B_TITLED_WINDOW = 1,
  B_MODAL_WINDOW = 3,
  B_DOCUMENT_WINDOW = 11,
  B_BORDERED_WINDOW = 20,
  B_FLOATING_WINDOW = 21,
};

enum window_look {
  B_BORDERED_WINDOW_LOOK = 20,
  B_NO_BORDER_WINDOW_LOOK = 19,
  B_TITLED_WINDOW_LOOK = 1,
  B_DOCUMENT_WINDOW_LOOK = 11,
  B_MODAL_WINDOW_LOOK = 3,
  B_FLOATING_WINDOW_LOOK = 7,
};

enum window_feel {
  B_NORMAL_WINDOW_FEEL = 0,
  B_MODAL_SUBSET_WINDOW_FEEL = 2,
  B_MODAL_APP_WINDOW_FEEL = 1,
  B_MODAL_ALL_WINDOW_FEEL = 3,
  B_FLOATING_SUBSET_WINDOW_FEEL = 5,
  B_FLOATING_APP_WINDOW_FEEL = 4,
  B_FLOATING_ALL_WINDOW_FEEL = 6,
};

enum {
  B_NOT_MOVABLE = 0x00000001,
  B_NOT_RESIZABLE = 0x00000002,
  B_NOT_CLOSABLE = 0x00000020,
  B_NOT_ZOOMABLE = 0x00000040,
  B_NOT_MINIMIZABLE = 0x00004000,
  B_NOT_H_RESIZABLE = 0x00000200,
  B_NOT_V_RESIZABLE = 0x00000400,
  B_AVOID_FRONT = 0x00000080,
  B_AVOID_FOCUS = 0x00002000,
  B_WILL_ACCEPT_FIRST_CLICK = 0x00000010,
  B_OUTLINE_RESIZE = 0x00001000,
  B_NO_WORKSPACE_ACTIVATION = 0x00000100,
  B_NOT_ANCHORED_ON_ACTIVATE = 0x00020000,
  B_ASYNCHRONOUS_CONTROLS = 0x00080000,
  B_QUIT_ON_WINDOW_CLOSE = 0x00100000,
  B_SAME_POSITION_IN_ALL_WORKSPACES = 0x00200000,
  B_AUTO_UPDATE_SIZE_LIMITS = 0x00400000,
  B_CLOSE_ON_ESCAPE = 0x00800000,
  B_NO_SERVER_SIDE_WINDOW_MODIFIERS = 0x00000200,
};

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

  // Platform internals: the display's id of this window and its backing store's owner.
  int32 DisplayID() const { return fDisplayID; }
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
  int32 fDisplayID = -1;
  std::vector<Shortcut*> fShortcuts;
  std::vector<int32> fMenuKeys;  // keys pressed while a menu was open: their releases are the menu's
};
