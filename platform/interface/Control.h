#pragma once

#include <Invoker.h>
#include <String.h>
#include <View.h>

enum {
  B_CONTROL_OFF = 0,
  B_CONTROL_ON = 1,
};

// A view the user operates to send a message: it has a label, a value and an enabled state, and
// its Invoke posts a copy of its message, with "when" (int64, system_time) and "source" (pointer
// to the control), to its target, which is the control's window unless one was set.
//
// Scripting: "Label" (string), "Value" (int32) and "Enabled" (bool) answer B_GET_PROPERTY and
// B_SET_PROPERTY with a direct specifier ("result" in the reply); B_EXECUTE_PROPERTY on the
// control itself invokes it.
class BControl : public BView, public BInvoker {
public:
  BControl(BRect frame, const char* name, const char* label, BMessage* message,
    uint32 resizingMode, uint32 flags);
  ~BControl() override;

  void AttachedToWindow() override;
  void MessageReceived(BMessage* message) override;
  void MakeFocus(bool focus = true) override;

  virtual void SetLabel(const char* label);
  const char* Label() const { return fLabel.String(); }
  virtual void SetValue(int32 value);
  int32 Value() const { return fValue; }
  virtual void SetEnabled(bool enabled);
  bool IsEnabled() const { return fEnabled; }

  status_t Invoke(BMessage* message = nullptr) override;

  BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 what,
    const char* property) override;
  status_t GetSupportedSuites(BMessage* data) override;

private:
  bool HandleControlScripting(BMessage* message);

  BString fLabel;
  int32 fValue = B_CONTROL_OFF;
  bool fEnabled = true;
};
