#include <Control.h>

#include <AppDefs.h>
#include <Message.h>
#include <OS.h>
#include <Window.h>

#include <cstring>

namespace {
const char* const kProperties[] = {"Label", "Value", "Enabled"};

bool IsControlProperty(const char* property) {
  if (!property)
    return false;
  for (const char* name : kProperties) {
    if (strcmp(name, property) == 0)
      return true;
  }
  return false;
}
}  // namespace

BControl::BControl(BRect frame, const char* name, const char* label, BMessage* message,
  uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags), BInvoker(message, nullptr, nullptr),
      fLabel(label ? label : "") {}

BControl::~BControl() = default;

void BControl::AttachedToWindow() {
  BView::AttachedToWindow();
  // A control blends into the view it lies on.
  if (Parent())
    SetViewColor(Parent()->ViewColor());
}

void BControl::MakeFocus(bool focus) {
  if (focus == IsFocus())
    return;
  BView::MakeFocus(focus);
  Invalidate();
}

void BControl::SetLabel(const char* label) {
  BString text(label ? label : "");
  if (text == fLabel)
    return;
  fLabel = text;
  Invalidate();
}

void BControl::SetValue(int32 value) {
  if (value == fValue)
    return;
  fValue = value;
  Invalidate();
}

void BControl::SetEnabled(bool enabled) {
  if (enabled == fEnabled)
    return;
  fEnabled = enabled;
  Invalidate();
}

status_t BControl::Invoke(BMessage* message) {
  BMessage* model = message ? message : Message();
  if (!model)
    return B_BAD_VALUE;
  BMessage copy(*model);
  copy.AddInt64("when", system_time());
  copy.AddPointer("source", this);
  if (HasExplicitTarget())
    return SendTo(Messenger(), &copy);
  if (!Window())
    return B_BAD_HANDLER;
  return SendTo(BMessenger(Window()), &copy);
}

BHandler* BControl::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
  int32 what, const char* property) {
  if (what == B_DIRECT_SPECIFIER && IsControlProperty(property))
    return this;
  return BView::ResolveSpecifier(message, index, specifier, what, property);
}

status_t BControl::GetSupportedSuites(BMessage* data) {
  data->AddString("suites", "suite/vnd.Be-control");
  return BView::GetSupportedSuites(data);
}

void BControl::MessageReceived(BMessage* message) {
  if (HandleControlScripting(message))
    return;
  BView::MessageReceived(message);
}

bool BControl::HandleControlScripting(BMessage* message) {
  int32 index = 0;
  int32 what = 0;
  const char* property = nullptr;
  BMessage specifier;
  bool addressed = message->GetCurrentSpecifier(&index, &specifier, &what, &property) == B_OK;
  if (!addressed) {
    // Executing the control itself (its specifiers, if any, all resolved on the way here).
    if (message->what != B_EXECUTE_PROPERTY)
      return false;
    BMessage reply(B_REPLY);
    reply.AddInt32("error", IsEnabled() ? Invoke() : B_NOT_ALLOWED);
    message->SendReply(&reply);
    return true;
  }
  if (what != B_DIRECT_SPECIFIER || !IsControlProperty(property))
    return false;

  BMessage reply(B_REPLY);
  status_t result = B_OK;
  if (message->what == B_GET_PROPERTY) {
    if (strcmp(property, "Label") == 0)
      reply.AddString("result", Label());
    else if (strcmp(property, "Value") == 0)
      reply.AddInt32("result", Value());
    else
      reply.AddBool("result", IsEnabled());
  } else if (message->what == B_SET_PROPERTY) {
    const char* text = nullptr;
    int32 value = 0;
    bool enabled = false;
    if (strcmp(property, "Label") == 0 && message->FindString("data", &text) == B_OK)
      SetLabel(text);
    else if (strcmp(property, "Value") == 0 && message->FindInt32("data", &value) == B_OK)
      SetValue(value);
    else if (strcmp(property, "Enabled") == 0 && message->FindBool("data", &enabled) == B_OK)
      SetEnabled(enabled);
    else
      result = B_BAD_VALUE;
  } else {
    return false;
  }
  reply.AddInt32("error", result);
  message->SendReply(&reply);
  return true;
}
