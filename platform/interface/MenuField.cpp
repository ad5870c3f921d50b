/*
 * Draws a label beside a box that shows the text of an owned menu, and opens that menu as a popup
 * under the box. Mouse and key input both end in ShowMenu(), which hands the menu to MenuTracker
 * and returns without waiting for a choice. A back pointer set in the constructor ties the menu to
 * the field, and MenuChanged() turns a change into a redraw under the window's lock or in its
 * thread.
 */
#include <Menu.h>
#include <MenuField.h>
#include <Message.h>
#include <Messenger.h>
#include <Window.h>

#include <cmath>

#include "interface/MenuTracker.h"
#include "interface/WidgetLook.h"

namespace look = BPrivate::look;

namespace {
enum { kMenuFieldChanged = '_mfc' };
constexpr float kArrowWidth = 16;
}  // namespace

BMenuField::BMenuField(BRect frame, const char* name, const char* label, BMenu* menu, uint32 resizingMode,
                       uint32 flags)
    : BMenuField(frame, name, label, menu, false, resizingMode, flags)
{
}

BMenuField::BMenuField(BRect frame, const char* name, const char* label, BMenu* menu, bool fixedSize,
                       uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags),
      fLabel(label ? label : ""),
      fMenu(menu),
      fDivider(0),
      fFixedSize(fixedSize)
{
  // The box starts at the divider: a label 50.3 wide gives ceil(56.3) = 57, while an empty label
  // leaves 0 and the box fills the view.
  if (fLabel.Length() > 0)
    fDivider = std::ceil(StringWidth(fLabel.String()) + 6);
  if (fMenu)
    fMenu->fField = this;
}

BMenuField::~BMenuField()
{
  if (fMenu) {
    // Cleared first, so that the menu cannot reach the half-destroyed field through this pointer
    // while it is being deleted.
    fMenu->fField = nullptr;
    delete fMenu;  // closes it first when it is open
  }
}

BString BMenuField::Text() const
{
  if (!fMenu)
    return BString();
  if (fMenu->IsLabelFromMarked()) {
    // With no item marked this falls through to the menu's name.
    if (BMenuItem* marked = fMenu->FindMarked())
      return BString(marked->Label());
  }
  return BString(fMenu->Name());
}

void BMenuField::SetLabel(const char* label)
{
  fLabel = label ? label : "";
  Invalidate();
}

void BMenuField::SetEnabled(bool enabled)
{
  if (enabled == fEnabled)
    return;
  fEnabled = enabled;
  Invalidate();
}

void BMenuField::SetAlignment(alignment label)
{
  fAlignment = label;
  Invalidate();
}

void BMenuField::SetDivider(float position)
{
  fDivider = std::max(0.0f, position);
  Invalidate();
}

void BMenuField::AttachedToWindow()
{
  BView::AttachedToWindow();
  if (Parent())
    SetViewColor(Parent()->ViewColor());
}

BRect BMenuField::BoxFrame() const
{
  BRect box = Bounds();
  // Clamped so that a divider beyond the right edge gives a box of zero width, not an inverted
  // one.
  box.left = std::min(box.right, box.left + fDivider);
  return box;
}

void BMenuField::Draw(BRect)
{
  BRect bounds = Bounds();
  SetHighColor(ViewColor());
  FillRect(bounds);
  rgb_color text = fEnabled ? look::Text() : look::TextDisabled();
  SetLowColor(ViewColor());
  if (fLabel.Length() > 0 && fDivider > 0) {
    float width = StringWidth(fLabel.String());
    float x = bounds.left;
    if (fAlignment == B_ALIGN_RIGHT)
      x = bounds.left + fDivider - 4 - width;
    else if (fAlignment == B_ALIGN_CENTER)
      x = std::floor(bounds.left + (fDivider - width) / 2);
    SetHighColor(text);
    DrawString(fLabel.String(), BPoint(x, look::CentredBaseline(this, bounds)));
  }

  BRect box = BoxFrame();
  bool open = fMenu && BPrivate::MenuTracker::Showing(fMenu);
  rgb_color surface = !fEnabled ? look::SurfaceDisabled() : open ? look::SurfacePressed() : look::Surface();
  look::DrawFace(this, box, surface, fEnabled ? look::Border() : look::BorderDisabled());
  if (IsFocus())
    look::DrawRing(this, box.InsetByCopy(1, 1), look::Accent(), 1, 2);

  BRect arrow(std::max(box.left, box.right - kArrowWidth), box.top, box.right, box.bottom);
  look::DrawArrowDown(this, arrow, text);
  BString shown = Text();
  // The text needs a box wider than 26: the arrow takes 16 and more than 10 must remain to its
  // left.
  if (shown.Length() > 0 && arrow.left - box.left > 10) {
    SetLowColor(surface);
    SetHighColor(text);
    DrawString(shown.String(), BPoint(box.left + 6, look::CentredBaseline(this, box)));
  }
}

void BMenuField::ShowMenu()
{
  if (!fMenu || !fEnabled || !Window())
    return;
  BRect box = BoxFrame();
  BPrivate::MenuTracker::Options options;
  options.owner = Window();
  // Makes the tracker invoke the chosen item itself once every level has closed, since nothing
  // here waits for the result.
  options.deliver = true;
  options.minWidth = box.Width();
  BPrivate::MenuTracker::Open(fMenu, ConvertToScreen(BPoint(box.left, box.bottom + 1)), options);
  Invalidate();
}

void BMenuField::MouseDown(BPoint where)
{
  if (BoxFrame().Contains(where))
    ShowMenu();
}

void BMenuField::KeyDown(const char* bytes, int32 numBytes)
{
  if (numBytes > 0 && (bytes[0] == B_SPACE || bytes[0] == B_ENTER || bytes[0] == B_DOWN_ARROW)) {
    ShowMenu();
    return;
  }
  BView::KeyDown(bytes, numBytes);
}

void BMenuField::MakeFocus(bool focus)
{
  if (focus == IsFocus())
    return;
  BView::MakeFocus(focus);
  Invalidate();
}

void BMenuField::MenuChanged()
{
  if (!Window())
    return;
  // A caller that holds the window's lock can invalidate directly; otherwise a message to the
  // field itself moves the redraw into the window's thread.
  if (Window()->IsLocked()) {
    Invalidate();
    return;
  }
  BMessenger(this).SendMessage(kMenuFieldChanged);
}

void BMenuField::MessageReceived(BMessage* message)
{
  if (message->what == kMenuFieldChanged) {
    Invalidate();
    return;
  }
  BView::MessageReceived(message);
}
