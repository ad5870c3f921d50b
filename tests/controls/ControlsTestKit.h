#pragma once

#include <Message.h>
#include <View.h>
#include <Window.h>

#include <mutex>
#include <string>
#include <vector>

// Shared scenery of the control tests: the default labels, a window and a view that record the
// messages handed to them, and thin wrappers around the headless display's input and pixels.

// Fills the label dictionary from the default table once per test program.
void UseDefaultLabels();

// Messages received, in order, as copies; safe to read from the test thread.
class MessageLog {
public:
  void Add(const BMessage* message);
  std::vector<uint32> Codes() const;
  int32 Count(uint32 code) const;
  // The last message with that code (an empty message with what 0 when there is none).
  BMessage Last(uint32 code) const;
  void Clear();

private:
  mutable std::mutex fLock;
  std::vector<BMessage> fMessages;
};

class RecordingWindow : public BWindow {
public:
  explicit RecordingWindow(BRect frame);
  void MessageReceived(BMessage* message) override;
  MessageLog fLog;
};

class RecordingView : public BView {
public:
  explicit RecordingView(BRect frame);
  void MessageReceived(BMessage* message) override;
  MessageLog fLog;
};

// A window locked for the lifetime of the guard.
class WindowLock {
public:
  explicit WindowLock(BWindow* window) : fWindow(window) { fWindow->Lock(); }
  ~WindowLock() { fWindow->Unlock(); }

private:
  BWindow* fWindow;
};

// Input injected as the display would deliver it; points are in the view's coordinates. Each
// returns once the window has handled the event.
void ClickAt(BView* view, BPoint where, uint32 buttons = 1);
void KeyOn(BWindow* window, const char* bytes);
void WheelAt(BView* view, BPoint where, float deltaY);
// The colour of the window's backing store at a point of the view, after pending drawing.
rgb_color PixelAt(BView* view, BPoint where);
// Writes a PNG of a part of the window (a view's frame) into the build folder.
bool SaveViewPng(BView* view, const std::string& relativePath);
// The number of popup menu windows open now.
int32 CountOpenMenus();

std::string ColorText(rgb_color color);
