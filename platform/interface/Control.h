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
// Scripting (Scripting.cpp): "Label", "Value", "Enabled", and B_EXECUTE_PROPERTY invokes it.
class BControl : public BView, public BInvoker {
 public:
  BControl(BRect frame, const char* name, const char* label, BMessage* message, uint32 resizingMode,
           uint32 flags);
  ~BControl() override;

  void AttachedToWindow() override;
  void MakeFocus(bool focus = true) override;

  virtual void SetLabel(const char* label);
  const char* Label() const { return fLabel.String(); }
  virtual void SetValue(int32 value);
  int32 Value() const { return fValue; }
  virtual void SetEnabled(bool enabled);
  bool IsEnabled() const { return fEnabled; }

  status_t Invoke(BMessage* message = nullptr) override;

  status_t GetSupportedSuites(BMessage* data) override;

 private:
  BString fLabel;
  int32 fValue = B_CONTROL_OFF;
  bool fEnabled = true;
};
