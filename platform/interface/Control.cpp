#include <Control.h>
#include <Message.h>
#include <OS.h>
#include <Window.h>

BControl::BControl(BRect frame, const char* name, const char* label, BMessage* message, uint32 resizingMode,
                   uint32 flags)
    : BView(frame, name, resizingMode, flags), BInvoker(message, nullptr, nullptr), fLabel(label ? label : "")
{
}

BControl::~BControl() = default;

void BControl::AttachedToWindow()
{
  BView::AttachedToWindow();
  // A control blends into the view it lies on.
  if (Parent())
    SetViewColor(Parent()->ViewColor());
}

void BControl::MakeFocus(bool focus)
{
  if (focus == IsFocus())
    return;
  BView::MakeFocus(focus);
  Invalidate();
}

void BControl::SetLabel(const char* label)
{
  BString text(label ? label : "");
  if (text == fLabel)
    return;
  fLabel = text;
  Invalidate();
}

void BControl::SetValue(int32 value)
{
  if (value == fValue)
    return;
  fValue = value;
  Invalidate();
}

void BControl::SetEnabled(bool enabled)
{
  if (enabled == fEnabled)
    return;
  fEnabled = enabled;
  Invalidate();
}

status_t BControl::Invoke(BMessage* message)
{
  return SendInvocation(message, this, Window());
}

status_t BControl::GetSupportedSuites(BMessage* data)
{
  data->AddString("suites", "suite/vnd.Be-control");
  return BView::GetSupportedSuites(data);
}
