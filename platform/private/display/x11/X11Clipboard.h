#pragma once

// Internal: the desktop clipboard (the CLIPBOARD selection) for the X11 backend. It lives on
// the display thread with the backend's connection: it owns the selection through a window of
// its own, answers other programs' requests for the text, and asks the owner for its text.

#include <SupportDefs.h>

#include <string>

union _XEvent;

class X11Clipboard {
 public:
  X11Clipboard(struct _XDisplay* display, unsigned long root);
  ~X11Clipboard();

  status_t SetText(const std::string& text);
  // Waits for the owner's answer (at most a second) without taking other events off the
  // queue. No owner is an empty clipboard.
  status_t GetText(std::string* text);
  // True when the event was the clipboard's (a request for the text, the loss of the
  // selection).
  bool Handle(const _XEvent& event);

 private:
  void Answer(const _XEvent& request);
  bool Send(unsigned long requestor, unsigned long property, unsigned long target);

  struct _XDisplay* fDisplay;
  unsigned long fWindow = 0;
  std::string fText;
  bool fOwned = false;
  unsigned long fClipboard, fTargets, fUTF8, fText8, fPlain, fIncr, fProperty;
};
