/*
 * Joins a looper thread, a tree of views, the canvas they draw on and a window on the screen.
 * Messages come in through DispatchMessage, which sends input to the right view and applies moves
 * and resizes; when a dispatch is finished, invalid areas are redrawn and the damaged pixels
 * presented. Changes made outside a dispatch ask for the same work through ScheduleUpdate. The
 * frame changes at once when the program asks, while the fReported fields remember what the
 * FrameMoved and FrameResized hooks were last told. Show starts the thread on its first call.
 */
#include <Application.h>
#include <Message.h>
#include <OS.h>
#include <Screen.h>
#include <View.h>
#include <Window.h>
#include <WindowGeometry.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "app/WindowActivation.h"
#include "interface/Canvas.h"
#include "interface/ScreenLink.h"
#include "interface/Scripting.h"
#include "interface/ViewHost.h"
#include "interface/WidgetHooks.h"

// The entry owns its message but not its target, and a null target means the window. AddShortcut
// stores the key in lower case and always includes B_COMMAND_KEY, and lookups depend on that form.
struct BWindow::Shortcut {
  uint32 key;
  uint32 modifiers;
  BMessage* message;
  BHandler* target;
};

namespace {

// Holds a window's looper lock for one scope.
class LooperLock {
 public:
  // Locking can fail, and then the destructor must not unlock.
  explicit LooperLock(BLooper* looper) : fLooper(looper), fLocked(looper->Lock()) {}
  ~LooperLock()
  {
    if (fLocked)
      fLooper->Unlock();
  }
  // A copy would unlock a second time.
  LooperLock(const LooperLock&) = delete;
  LooperLock& operator=(const LooperLock&) = delete;

 private:
  BLooper* fLooper;
  bool fLocked;
};

// Posted to itself, at most one at a time, when something outside a dispatch needs an update.
const uint32 kMsgRunUpdate = '_UPD';

// Only these modifiers are compared, so a lock key such as Caps Lock does not keep a shortcut from
// matching.
const uint32 kShortcutModifiers = B_SHIFT_KEY | B_COMMAND_KEY | B_CONTROL_KEY | B_OPTION_KEY;

// The feel is normal unless the type is modal or floating. Types not listed get the titled look.
void look_and_feel_for(window_type type, window_look* look, window_feel* feel)
{
  *feel = B_NORMAL_WINDOW_FEEL;
  switch (type) {
    case B_DOCUMENT_WINDOW:
      *look = B_DOCUMENT_WINDOW_LOOK;
      break;
    case B_MODAL_WINDOW:
      *look = B_MODAL_WINDOW_LOOK;
      *feel = B_MODAL_APP_WINDOW_FEEL;
      break;
    case B_FLOATING_WINDOW:
      *look = B_FLOATING_WINDOW_LOOK;
      *feel = B_FLOATING_APP_WINDOW_FEEL;
      break;
    case B_BORDERED_WINDOW:
      *look = B_BORDERED_WINDOW_LOOK;
      break;
    default:
      *look = B_TITLED_WINDOW_LOOK;
      break;
  }
}

// These are the scripting commands the window tries to answer itself.
bool is_scripting(const BMessage* message)
{
  return message->what == B_GET_PROPERTY || message->what == B_SET_PROPERTY ||
         message->what == B_EXECUTE_PROPERTY;
}

// Windows sit on whole pixels, so each edge is rounded.
BRect rounded(BRect r)
{
  return BRect(std::round(r.left), std::round(r.top), std::round(r.right), std::round(r.bottom));
}

// A frame from the constructor passes the same rules as a later move or resize.
BRect checked_first_frame(BRect frame, const WindowSizeLimits& limits)
{
  if (!is_finite_rect(frame))
    frame = BRect(0, 0, 0, 0);
  frame = rounded(frame);
  // An inverted frame has a negative size; it becomes 0 here and the limits then raise it to the
  // minimum.
  float width = std::max(0.0f, frame.Width()), height = std::max(0.0f, frame.Height());
  BRect screen = BScreen().Frame();
  clamp_window_size(&width, &height, limits, screen);
  // The position is checked with the final size, so clamping has to come first.
  BPoint where = keep_on_screen(frame.LeftTop(), width, height, screen);
  return BRect(where.x, where.y, where.x + width, where.y + height);
}

}  // namespace

BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags, uint32) : BLooper(title)
{
  window_look look;
  window_feel feel;
  look_and_feel_for(type, &look, &feel);
  Init(frame, title, look, feel, flags);
}

BWindow::BWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags, uint32)
    : BLooper(title)
{
  Init(frame, title, look, feel, flags);
}

// Shared by both constructors. The order matters: the frame is settled first because the canvas
// and the top view take their size from it, and the screen window is opened at the end with the
// finished values.
void BWindow::Init(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags)
{
  LooperLock lock(this);
  RegisterAsWindow(this);
  fTitle = title != nullptr ? title : "";
  fFrame = checked_first_frame(frame, fLimits);
  // The starting frame counts as already reported, so the hooks are called only for real changes.
  fReportedOrigin = fFrame.LeftTop();
  fReportedWidth = fFrame.Width();
  fReportedHeight = fFrame.Height();
  fLook = look;
  fFeel = feel;
  fFlags = flags;
  // A frame from 0 to 99 has a width of 99 but covers 100 pixels.
  fHost = new ViewHost(this, fFrame.IntegerWidth() + 1, fFrame.IntegerHeight() + 1,
                       BPrivate::display_link().Scale());
  fTopView = new BView(Bounds(), "top view", B_FOLLOW_ALL, B_WILL_DRAW);
  fTopView->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
  fHost->SetTopView(fTopView);
  // Gives the canvas the panel background before any view has drawn.
  fHost->GetCanvas().Fill(fTopView->ViewColor());
  fTopView->Attach(fHost);

  BPrivate::WindowSpec traits;
  traits.frame = fFrame;
  traits.title = fTitle;
  traits.look = look;
  traits.feel = feel;
  traits.flags = flags;
  // fScreen is set only here, so no step above may go through it.
  fScreen = BPrivate::display_link().OpenWindow(this, traits);
}

// Menus and tool tips let go of the window first, then the screen window closes. The views are
// detached and deleted while the host they refer to still exists.
BWindow::~BWindow()
{
  BPrivate::widgets::WindowGone(this);
  fScreen.reset();
  fTopView->Detach();
  delete fTopView;
  delete fHost;
  for (Shortcut* shortcut : fShortcuts) {
    delete shortcut->message;
    delete shortcut;
  }
}

// ---- hooks

void BWindow::FrameMoved(BPoint) {}
void BWindow::FrameResized(float, float) {}
void BWindow::WindowActivated(bool) {}
void BWindow::MenusBeginning() {}
void BWindow::MenusEnded() {}

// Both steps apply their own checks, so the result may differ from the request.
void BWindow::Zoom(BPoint origin, float width, float height)
{
  MoveTo(origin);
  ResizeTo(width, height);
}

// Fills the screen as far as the size limits allow, starting at the screen's top left corner.
void BWindow::Zoom()
{
  if ((fFlags & B_NOT_ZOOMABLE) != 0)
    return;
  BRect screen = BScreen().Frame();
  float width = std::min(fLimits.maxWidth, screen.Width());
  float height = std::min(fLimits.maxHeight, screen.Height());
  Zoom(screen.LeftTop(), width, height);
}

bool BWindow::QuitRequested()
{
  return true;
}

// Takes the lock if the caller does not hold it. BLooper::Quit ends the looper and may delete the
// window, so it comes last and nothing may follow it.
void BWindow::Quit()
{
  if (!IsLocked())
    Lock();
  // From here no update is scheduled, and DispatchFinished does no drawing.
  fQuitting = true;
  BPrivate::widgets::WindowGone(this);
  if (fHideLevel <= 0)
    fScreen->Show(false);
  // Marks the window hidden, so Present has no reason to touch the screen any more.
  fHideLevel = 1;
  BLooper::Quit();
}

// ---- showing

void BWindow::Show()
{
  bool start;
  {
    LooperLock lock(this);
    fHideLevel--;
    // Hiding is counted: a window hidden twice needs two calls to Show. Only the step to 0 makes
    // it visible, and everything is redrawn because damage is thrown away while it is hidden.
    if (fHideLevel == 0) {
      fTopView->Invalidate();
      fScreen->Show(true);
    }
    // Only the first Show starts the thread. The flag is set under the lock and before
    // ScheduleUpdate, which posts nothing while it is false.
    start = !fRunning;
    fRunning = true;
    // Before Run(): once the thread runs, the window may quit and be deleted at any moment
    // (an alert answered at once), so nothing of it is touched after Run().
    ScheduleUpdate();
  }
  if (start)
    Run();
}

void BWindow::Hide()
{
  LooperLock lock(this);
  fHideLevel++;
  // Only the first of several nested calls hides the window; the others just raise the count.
  if (fHideLevel == 1) {
    BPrivate::widgets::WindowGone(this);
    fScreen->Show(false);
  }
}

void BWindow::Activate(bool active)
{
  // Passing false does nothing, and a hidden window is not activated.
  if (active && !IsHidden())
    fScreen->Activate();
}

// ---- properties

void BWindow::SetTitle(const char* title)
{
  fTitle = title != nullptr ? title : "";
  // The looper's name follows the title.
  SetName(fTitle.c_str());
  fScreen->SetTitle(fTitle.c_str());
}

status_t BWindow::SetLook(window_look look)
{
  fLook = look;
  fScreen->SetLook(fLook, fFeel, fFlags);
  return B_OK;
}

status_t BWindow::SetFeel(window_feel feel)
{
  fFeel = feel;
  fScreen->SetLook(fLook, fFeel, fFlags);
  return B_OK;
}

status_t BWindow::SetType(window_type type)
{
  window_look look;
  window_feel feel;
  look_and_feel_for(type, &look, &feel);
  // The look is only stored here; SetFeel then sends look and feel to the screen in one call.
  fLook = look;
  return SetFeel(feel);
}

// Derived from the look alone, so the feel has no influence on the answer.
window_type BWindow::Type() const
{
  switch (fLook) {
    case B_DOCUMENT_WINDOW_LOOK:
      return B_DOCUMENT_WINDOW;
    case B_MODAL_WINDOW_LOOK:
      return B_MODAL_WINDOW;
    case B_FLOATING_WINDOW_LOOK:
      return B_FLOATING_WINDOW;
    case B_BORDERED_WINDOW_LOOK:
      return B_BORDERED_WINDOW;
    case B_TITLED_WINDOW_LOOK:
      return B_TITLED_WINDOW;
    default:
      return B_UNTYPED_WINDOW;
  }
}

status_t BWindow::SetFlags(uint32 flags)
{
  fFlags = flags;
  fScreen->SetLook(fLook, fFeel, fFlags);
  return B_OK;
}

// ---- geometry

BRect BWindow::Bounds() const
{
  // The same size as the frame, but with its corner at 0, 0.
  return BRect(0, 0, fFrame.Width(), fFrame.Height());
}

float BWindow::Scale() const
{
  return fHost->GetCanvas().Scale();
}

// Positions that are not finite are ignored. Others are rounded and kept on the screen, and a move
// to the present place does nothing.
void BWindow::MoveTo(BPoint where)
{
  if (!is_finite_point(where))
    return;
  where = BPoint(std::round(where.x), std::round(where.y));
  where = keep_on_screen(where, fFrame.Width(), fFrame.Height(), BScreen().Frame());
  if (where == fFrame.LeftTop())
    return;
  // The frame changes at once, and the posted message later brings FrameMoved in the window's own
  // thread. That handler compares with fReportedOrigin, since fFrame already holds the new place
  // by then.
  fFrame.OffsetTo(where);
  fScreen->Move(where);
  BMessage moved(B_WINDOW_MOVED);
  moved.AddPoint("where", where);
  moved.AddInt64("when", system_time());
  PostMessage(&moved);
}

void BWindow::MoveBy(float dx, float dy)
{
  MoveTo(fFrame.LeftTop() + BPoint(dx, dy));
}

void BWindow::ResizeTo(float width, float height)
{
  if (!std::isfinite(width) || !std::isfinite(height))
    return;
  // The limits are applied before the comparison, so a request beyond the maximum does nothing
  // when the window already has that size.
  clamp_window_size(&width, &height, fLimits, BScreen().Frame());
  if (width == fFrame.Width() && height == fFrame.Height())
    return;
  ApplySize(width, height);
  fScreen->Resize(int32(width) + 1, int32(height) + 1);
  BMessage resized(B_WINDOW_RESIZED);
  resized.AddFloat("width", width);
  resized.AddFloat("height", height);
  resized.AddInt64("when", system_time());
  // FrameResized comes from this message, when the window's thread handles it.
  PostMessage(&resized);
  // A smaller frame may no longer reach the screen from where it stands.
  MoveTo(fFrame.LeftTop());
}

void BWindow::ResizeBy(float dw, float dh)
{
  ResizeTo(fFrame.Width() + dw, fFrame.Height() + dh);
}

// Changes only the window's own side: frame, canvas and top view. It does not tell the screen,
// because it also serves sizes that arrive as messages, and sending those back would echo them.
void BWindow::ApplySize(float width, float height)
{
  LooperLock lock(this);
  fFrame.right = fFrame.left + width;
  fFrame.bottom = fFrame.top + height;
  fHost->GetCanvas().Resize(int32(width) + 1, int32(height) + 1);
  fTopView->ResizeTo(width, height);
  // The whole window is redrawn at the new size, not just the added strip.
  fTopView->Invalidate();
  ScheduleUpdate();
}

void BWindow::CenterOnScreen()
{
  BRect screen = BScreen().Frame();
  // On a screen with Width() 1919, a window with Width() 799 goes to (1919 - 799) / 2 = 560.
  MoveTo(std::round((screen.Width() - fFrame.Width()) / 2),
         std::round((screen.Height() - fFrame.Height()) / 2));
}

void BWindow::SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight)
{
  // The present limits are passed along with the new ones, and the checked result replaces them.
  fLimits = checked_size_limits(minWidth, maxWidth, minHeight, maxHeight, fLimits);
  // Limits are sizes like Width(), so 299 means 300 pixels. The cap keeps a huge maximum within
  // what an int32 can hold.
  auto pixels = [](float size) { return int32(std::min(size, 32767.0f)) + 1; };
  fScreen->SetSizeLimits(pixels(fLimits.minWidth), pixels(fLimits.maxWidth), pixels(fLimits.minHeight),
                         pixels(fLimits.maxHeight));
  float width = fFrame.Width(), height = fFrame.Height();
  // A window already within the new limits keeps its size; otherwise ResizeTo does the clamping.
  if (width < fLimits.minWidth || width > fLimits.maxWidth || height < fLimits.minHeight ||
      height > fLimits.maxHeight)
    ResizeTo(width, height);
}

// A caller may pass null for values it does not want.
void BWindow::GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight, float* maxHeight) const
{
  if (minWidth != nullptr)
    *minWidth = fLimits.minWidth;
  if (maxWidth != nullptr)
    *maxWidth = fLimits.maxWidth;
  if (minHeight != nullptr)
    *minHeight = fLimits.minHeight;
  if (maxHeight != nullptr)
    *maxHeight = fLimits.maxHeight;
}

void BWindow::ConvertToScreen(BPoint* point) const
{
  *point += fFrame.LeftTop();
}
// For a window at 100, 50 the point 5, 5 becomes 105, 55. The ConvertFromScreen versions subtract
// the same corner.
BPoint BWindow::ConvertToScreen(BPoint point) const
{
  return point + fFrame.LeftTop();
}
void BWindow::ConvertFromScreen(BPoint* point) const
{
  *point -= fFrame.LeftTop();
}
BPoint BWindow::ConvertFromScreen(BPoint point) const
{
  return point - fFrame.LeftTop();
}
void BWindow::ConvertToScreen(BRect* rect) const
{
  rect->OffsetBy(fFrame.LeftTop());
}
BRect BWindow::ConvertToScreen(BRect rect) const
{
  return rect.OffsetByCopy(fFrame.LeftTop());
}
void BWindow::ConvertFromScreen(BRect* rect) const
{
  rect->OffsetBy(-fFrame.LeftTop());
}
BRect BWindow::ConvertFromScreen(BRect rect) const
{
  return rect.OffsetByCopy(-fFrame.LeftTop());
}

// ---- views

void BWindow::AddChild(BView* child, BView* before)
{
  // The lock keeps the window's thread from walking the tree while it changes.
  LooperLock lock(this);
  fTopView->AddChild(child, before);
  ScheduleUpdate();
}

bool BWindow::RemoveChild(BView* child)
{
  LooperLock lock(this);
  bool removed = fTopView->RemoveChild(child);
  ScheduleUpdate();
  return removed;
}

int32 BWindow::CountChildren() const
{
  return fTopView->CountChildren();
}

BView* BWindow::ChildAt(int32 index) const
{
  return fTopView->ChildAt(index);
}

BView* BWindow::FindView(const char* name) const
{
  return name != nullptr ? fTopView->FindDescendant(name) : nullptr;
}

BView* BWindow::FindView(BPoint point) const
{
  BView* view = fTopView->ViewAt(point);
  // The top view belongs to the window, not to the program, so a point on bare background gives
  // null.
  return view == fTopView ? nullptr : view;
}

// Falls back to the top view, so input always has a receiver.
BView* BWindow::ViewUnder(BPoint where) const
{
  BView* view = fTopView->ViewAt(where);
  return view != nullptr ? view : fTopView;
}

BView* BWindow::CurrentFocus() const
{
  return fFocus;
}

// Giving up the focus works only for the view that holds it; from any other view the call changes
// nothing.
void BWindow::SetFocus(BView* view, bool focus)
{
  if (!focus) {
    if (fFocus == view)
      fFocus = nullptr;
    return;
  }
  // The view losing the focus hears of it while it still has it, so it can redraw unfocused.
  if (fFocus != nullptr && fFocus != view)
    fFocus->MakeFocus(false);
  fFocus = view;
}

// The window keeps plain pointers to these views. Each is cleared when it points to the detaching
// view or to one below it, found by walking up the parents, so no event goes to a view that has
// left.
void BWindow::ViewDetaching(BView* view)
{
  auto inside = [view](BView* v) {
    for (; v != nullptr; v = v->fParent) {
      if (v == view)
        return true;
    }
    return false;
  };
  if (inside(fFocus))
    fFocus = nullptr;
  if (inside(fMouseView))
    fMouseView = nullptr;
  if (inside(fHoverView))
    fHoverView = nullptr;
}

void BWindow::SetDefaultButton(BButton* button)
{
  if (button == fDefaultButton)
    return;
  fDefaultButton = button;
  // The whole window is redrawn, which covers both the old and the new default button.
  fTopView->Invalidate();
  ScheduleUpdate();
}

// ---- shortcuts

void BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message, BHandler* target)
{
  // Without a message there is nothing to send, and an existing shortcut for the key stays.
  if (message == nullptr)
    return;
  key = uint32(tolower(int(key)));
  // An older shortcut for the same keys is deleted first, so each combination has one entry at
  // most. The window owns the message from here on.
  RemoveShortcut(key, modifiers);
  fShortcuts.push_back(new Shortcut{key, (modifiers | B_COMMAND_KEY) & kShortcutModifiers, message, target});
}

void BWindow::RemoveShortcut(uint32 key, uint32 modifiers)
{
  key = uint32(tolower(int(key)));
  // The same form as in AddShortcut, so a shortcut is found whether or not the caller names
  // B_COMMAND_KEY.
  modifiers = (modifiers | B_COMMAND_KEY) & kShortcutModifiers;
  for (auto it = fShortcuts.begin(); it != fShortcuts.end(); ++it) {
    if ((*it)->key == key && (*it)->modifiers == modifiers) {
      delete (*it)->message;
      delete *it;
      fShortcuts.erase(it);
      // The iterator is invalid after the erase, and there can be no second match.
      return;
    }
  }
}

bool BWindow::HasShortcut(uint32 key, uint32 modifiers) const
{
  key = uint32(tolower(int(key)));
  modifiers = (modifiers | B_COMMAND_KEY) & kShortcutModifiers;
  for (const Shortcut* shortcut : fShortcuts) {
    if (shortcut->key == key && shortcut->modifiers == modifiers)
      return true;
  }
  return false;
}

// Posts a copy of the matching shortcut's message and returns true, or returns false to leave the
// key to others. Keys without B_COMMAND_KEY are never shortcuts.
bool BWindow::HandleShortcut(BMessage* message)
{
  const char* bytes = nullptr;
  int32 modifiers = 0;
  message->FindString("bytes", &bytes);
  message->FindInt32("modifiers", &modifiers);
  if (bytes == nullptr || bytes[0] == '\0' || (modifiers & B_COMMAND_KEY) == 0)
    return false;
  uint32 key = uint32(tolower(uint8(bytes[0])));
  // The modifiers must match exactly: a shortcut with Shift does not fire without it, nor a plain
  // one with it.
  uint32 held = uint32(modifiers) & kShortcutModifiers;
  for (const Shortcut* shortcut : fShortcuts) {
    if (shortcut->key != key || shortcut->modifiers != held)
      continue;
    BHandler* target = shortcut->target;
    // A target that is not among this looper's handlers is not used; the window gets the message
    // instead.
    if (target != nullptr && target != this && IndexOf(target) < 0)
      target = this;
    // The stored message has to serve the next key press too, so the time goes into a copy.
    BMessage copy(*shortcut->message);
    if (!copy.HasInt64("when"))
      copy.AddInt64("when", system_time());
    PostMessage(&copy, target != nullptr ? target : this);
    return true;
  }
  return false;
}

// ---- dispatching

void BWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
  // Messages meant for another handler skip the window's own treatment and go to BLooper.
  bool forWindow = handler == nullptr || handler == this;
  switch (message->what) {
    case kMsgRunUpdate:
      // Nothing else is needed here: the drawing is done in DispatchFinished. Clearing the flag
      // lets the next request post again.
      fUpdatePosted = false;
      return;
    case B_MOUSE_DOWN:
    case B_MOUSE_UP:
    case B_MOUSE_MOVED:
      if (forWindow) {
        HandleMouse(message);
        return;
      }
      break;
    case B_KEY_DOWN:
    case B_KEY_UP:
      if (forWindow) {
        HandleKey(message);
        return;
      }
      break;
    case B_MOUSE_WHEEL_CHANGED:
      if (forWindow) {
        HandleWheel(message);
        return;
      }
      break;
    case B_WINDOW_MOVED:
    case B_WINDOW_RESIZED:
      if (forWindow) {
        HandleMovedOrResized(message);
        return;
      }
      break;
    case B_WINDOW_ACTIVATED:
      if (forWindow) {
        // Starts from the present state, so a message without the field changes nothing.
        bool active = fActive;
        message->FindBool("active", &active);
        // Repeated reports of the same state do not call the hooks again.
        if (active != fActive) {
          fActive = active;
          if (!active) {
            BPrivate::widgets::WindowDeactivated(this);
            fMenuKeys.clear();  // their releases go to the window the user went to
          }
          WindowActivated(active);
          if (fFocus != nullptr)
            fFocus->WindowActivated(active);
        }
        return;
      }
      break;
    case BPrivate::kMsgActivateFirstShown:
      if (forWindow) {
        // A hidden window cannot take the activation and hands the message on.
        if (IsHidden())
          BPrivate::pass_on_activation(*message);
        else
          Activate();
        return;
      }
      break;
    case B_ZOOM:
      if (forWindow) {
        Zoom();
        return;
      }
      break;
    case B_QUIT_REQUESTED:
      if (forWindow) {
        if (QuitRequested()) {
          // The application is told before Quit, after which the window may no longer exist.
          if ((fFlags & B_QUIT_ON_WINDOW_CLOSE) != 0 && be_app != nullptr)
            be_app->PostMessage(B_QUIT_REQUESTED);
          Quit();
        }
        return;
      }
      break;
    default:
      // The window's own properties are answered even when a program's MessageReceived takes
      // every message without passing it on.
      if (forWindow && message->HasSpecifiers() && is_scripting(message) &&
          (HandleWindowScripting(message) || BPrivate::scripting::Handle(this, message)))
        return;
      break;
  }
  BLooper::DispatchMessage(message, handler);
}

// Drawing comes first because it produces the damage that Present sends. A quitting window does
// neither.
void BWindow::DispatchFinished()
{
  if (fQuitting)
    return;
  RunUpdate();
  Present();
}

void BWindow::HandleMouse(BMessage* message)
{
  BPoint where;
  int32 buttons = 0;
  message->FindPoint("where", &where);
  message->FindInt32("buttons", &buttons);
  // Kept before any filtering, so the stored position is right even when a menu swallows the
  // event.
  fHost->SetCurrentMouse(where, uint32(buttons));
  bool left = message->what == B_MOUSE_MOVED && message->GetBool(BPrivate::kPointerLeftField, false);
  // Once the pointer has left the window, no view is under it, although the message still has a
  // position.
  BView* under = left ? nullptr : ViewUnder(where);
  if (BPrivate::widgets::FilterMouse(this, message, under))
    return;
  switch (message->what) {
    case B_MOUSE_DOWN: {
      // The view that took the first press keeps the pointer until all buttons are up, so a second
      // button pressed over another view still goes to the first.
      BView* target = fMouseView != nullptr ? fMouseView : under;
      fMouseView = target;
      target->MouseDown(where - target->OriginInHost());
      break;
    }
    case B_MOUSE_UP: {
      BView* target = fMouseView != nullptr ? fMouseView : under;
      // Releasing one of several buttons keeps the capture. The state is cleared before the hook
      // runs and the view is not touched after it, so MouseUp may remove the view.
      if (buttons == 0) {
        fMouseView = nullptr;
        target->fEventMask = 0;
      }
      target->MouseUp(where - target->OriginInHost());
      break;
    }
    case B_MOUSE_MOVED:
      RouteMouseMoved(where, under);
      break;
  }
}

// While a button is held the pressed view alone hears the pointer; otherwise the view under it
// gets entered/inside and the one it left gets exited.
void BWindow::RouteMouseMoved(BPoint where, BView* under)
{
  if (fMouseView != nullptr) {
    BView* captured = fMouseView;
    BPoint local = where - captured->OriginInHost();
    // A pointer that has left the window counts as outside, whatever the position says.
    uint32 transit = under != nullptr && captured->Bounds().Contains(local) ? B_INSIDE_VIEW : B_OUTSIDE_VIEW;
    captured->MouseMoved(local, transit, nullptr);
    return;
  }
  if (under == fHoverView) {
    if (under != nullptr)
      under->MouseMoved(where - under->OriginInHost(), B_INSIDE_VIEW, nullptr);
    return;
  }
  BView* old = fHoverView;
  // Set before the exited hook runs, so that ViewDetaching can clear it if the hook removes the
  // new view.
  fHoverView = under;
  if (old != nullptr)
    old->MouseMoved(where - old->OriginInHost(), B_EXITED_VIEW, nullptr);
  // The exited hook may have removed the new view.
  if (under != nullptr && fHoverView == under)
    under->MouseMoved(where - under->OriginInHost(), B_ENTERED_VIEW, nullptr);
}

void BWindow::HandleKey(BMessage* message)
{
  const char* bytes = nullptr;
  // A key without text still gets through, as an empty string of length 0.
  if (message->FindString("bytes", &bytes) != B_OK || bytes == nullptr)
    bytes = "";
  int32 length = int32(strlen(bytes));
  int32 key = message->GetInt32("key", 0);
  if (message->what == B_KEY_UP) {
    // A key pressed into an open menu is the menu's, its release too, also when the press
    // closed the menu (Enter on an item).
    auto pressed = std::find(fMenuKeys.begin(), fMenuKeys.end(), key);
    if (pressed != fMenuKeys.end()) {
      fMenuKeys.erase(pressed);
      return;
    }
    // Other releases are held back while a menu is open, because the views saw no press for them.
    if (BPrivate::widgets::MenuTakesKeys(this))
      return;
    if (fFocus != nullptr)
      fFocus->KeyUp(bytes, length);
    else
      MessageReceived(message);
    return;
  }
  // Noted before the filter runs, since this very key may close the menu. A repeating key is noted
  // once, so one release clears it.
  if (BPrivate::widgets::MenuTakesKeys(this) &&
      std::find(fMenuKeys.begin(), fMenuKeys.end(), key) == fMenuKeys.end())
    fMenuKeys.push_back(key);
  // The first taker wins: menus and the default button, then the window's shortcuts, then the
  // standard keys. A program's own shortcut for Ctrl+W therefore replaces closing the window.
  if (BPrivate::widgets::FilterKeyDown(this, message) || HandleShortcut(message) ||
      HandleStandardKey(bytes, length, message->GetInt32("modifiers", 0)))
    return;
  // Without a focus view the window itself hears the key.
  if (fFocus != nullptr)
    fFocus->KeyDown(bytes, length);
  else
    MessageReceived(message);
}

// Ctrl+Q asks the application to quit, Ctrl+W closes a closable window, Escape closes a window
// that asked for it.
bool BWindow::HandleStandardKey(const char* bytes, int32 length, int32 modifiers)
{
  if (length != 1)
    return false;
  if ((modifiers & B_COMMAND_KEY) != 0) {
    char key = char(tolower(uint8(bytes[0])));
    if (key == 'q' && be_app != nullptr) {
      be_app->PostMessage(B_QUIT_REQUESTED);
      return true;
    }
    if (key == 'w' && (fFlags & B_NOT_CLOSABLE) == 0) {
      // Posting the request instead of quitting directly lets QuitRequested refuse.
      PostMessage(B_QUIT_REQUESTED);
      return true;
    }
    return false;
  }
  if (bytes[0] == B_ESCAPE && (fFlags & B_CLOSE_ON_ESCAPE) != 0) {
    PostMessage(B_QUIT_REQUESTED);
    return true;
  }
  return false;
}

void BWindow::HandleWheel(BMessage* message)
{
  BPoint where;
  uint32 buttons;
  // Without a position in the message, the last known mouse position decides. The wheel goes to
  // the view under the pointer, not to the focus view.
  if (message->FindPoint("where", &where) != B_OK)
    fHost->CurrentMouse(&where, &buttons);
  ViewUnder(where)->MessageReceived(message);
}

// Handles the messages posted by MoveTo and ResizeTo as well as any others of these kinds. The
// frame may already have the new values, so the hooks depend on what was last reported.
void BWindow::HandleMovedOrResized(BMessage* message)
{
  if (message->what == B_WINDOW_MOVED) {
    BPoint where;
    if (message->FindPoint("where", &where) != B_OK || !is_finite_point(where))
      return;
    fFrame.OffsetTo(where);
    // Several messages with the same place call FrameMoved once.
    if (where != fReportedOrigin) {
      fReportedOrigin = where;
      FrameMoved(where);
    }
    return;
  }
  float width, height;
  int32 w, h;
  // The size may come as float or as int32; if either dimension is missing, the message is
  // ignored.
  if (message->FindFloat("width", &width) != B_OK) {
    if (message->FindInt32("width", &w) != B_OK)
      return;
    width = float(w);
  }
  if (message->FindFloat("height", &height) != B_OK) {
    if (message->FindInt32("height", &h) != B_OK)
      return;
    height = float(h);
  }
  // Anyone can post this message; only sizes the window could have taken are applied.
  if (!std::isfinite(width) || !std::isfinite(height))
    return;
  clamp_window_size(&width, &height, fLimits, BScreen().Frame());
  if (width != fFrame.Width() || height != fFrame.Height())
    ApplySize(width, height);
  // Compared after clamping, so FrameResized hears the size the window really has.
  if (width != fReportedWidth || height != fReportedHeight) {
    fReportedWidth = width;
    fReportedHeight = height;
    FrameResized(width, height);
  }
}

// ---- updates

void BWindow::ScheduleUpdate()
{
  if (!fRunning || fQuitting)
    return;
  // The exchange returns the old value in one atomic step, so of several threads asking at once
  // only one posts.
  if (!fUpdatePosted.exchange(true))
    PostMessage(kMsgRunUpdate);
}

void BWindow::RunUpdate()
{
  // Drawing may invalidate again, so a few passes are made. The limit keeps a view that
  // invalidates itself on every draw from holding the thread; what remains is done after another
  // message, and input gets its turn in between.
  for (int pass = 0; pass < 4 && fHost->NeedsUpdate(); pass++) fTopView->DrawTree(fHost->TakeInvalid());
  if (fHost->NeedsUpdate())
    ScheduleUpdate();
}

void BWindow::Present()
{
  // The damage is taken even when the window is hidden, and is then lost; Show makes up for it by
  // invalidating everything.
  BRect damage = fHost->TakeDamage();
  if (damage.IsValid() && fHideLevel <= 0) {
    const Canvas& canvas = fHost->GetCanvas();
    fScreen->Present(BPrivate::PixelBuffer{canvas.Data(), canvas.PixelWidth(), canvas.PixelHeight(),
                                           canvas.BytesPerRow(), canvas.Scale()},
                     damage);
  }
}

// Redraws and presents at once instead of after the dispatch. Without the lock it does nothing.
void BWindow::UpdateIfNeeded()
{
  if (!IsLocked())
    return;
  RunUpdate();
  Present();
}

bool BWindow::NeedsUpdate() const
{
  return fHost->NeedsUpdate();
}

// Presents what has been drawn so far, without running pending redraws.
void BWindow::Sync() const
{
  BWindow* self = const_cast<BWindow*>(this);
  if (self->IsLocked())
    self->Present();
}

// ---- scripting

BHandler* BWindow::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 what,
                                    const char* property)
{
  // The window answers these properties itself when they are addressed directly. Specifiers for a
  // view start at the top view, and what is left goes to BLooper.
  if (property != nullptr && what == B_DIRECT_SPECIFIER &&
      (strcmp(property, "Frame") == 0 || strcmp(property, "Title") == 0 || strcmp(property, "Hidden") == 0))
    return this;
  if (property != nullptr && strcmp(property, "View") == 0)
    return fTopView->ResolveSpecifier(message, index, specifier, what, property);
  if (BPrivate::scripting::KeepsAtWindow(this, message, what, property))
    return this;
  return BLooper::ResolveSpecifier(message, index, specifier, what, property);
}

status_t BWindow::GetSupportedSuites(BMessage* data)
{
  data->AddString("suites", "suite/vnd.Be-window");
  return BLooper::GetSupportedSuites(data);
}

// The window tries the scripting request first, and only what it does not handle goes on to
// BLooper.
void BWindow::MessageReceived(BMessage* message)
{
  if (message->HasSpecifiers() && HandleWindowScripting(message))
    return;
  if (is_scripting(message) && BPrivate::scripting::Handle(this, message))
    return;
  BLooper::MessageReceived(message);
}

// Returns false when the message is not for a property handled here, so the caller can go on
// trying. Title is handled here, other properties by HandleFrameOrHidden.
bool BWindow::HandleWindowScripting(BMessage* message)
{
  int32 index, what;
  BMessage specifier;
  const char* property = nullptr;
  if (message->GetCurrentSpecifier(&index, &specifier, &what, &property) != B_OK || property == nullptr)
    return false;
  if (strcmp(property, "Title") != 0)
    return BPrivate::scripting::HandleFrameOrHidden(this, message, property);
  bool get = message->what == B_GET_PROPERTY;
  if (!get && message->what != B_SET_PROPERTY)
    return false;
  BMessage reply(B_REPLY);
  status_t error = B_OK;
  const char* title;
  if (get)
    reply.AddString("result", Title());
  else if (message->FindString("data", &title) == B_OK)
    SetTitle(title);
  else
    error = B_BAD_VALUE;
  // The reply has an error field on success too. Setting the title without a string in "data"
  // gives B_BAD_VALUE and leaves the title as it was.
  reply.AddInt32("error", error);
  message->SendReply(&reply);
  return true;
}
