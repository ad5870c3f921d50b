/*
 * Shares text with other X programs through the CLIPBOARD selection, both as its owner and as a
 * reader. One small window stands for this side: it owns the selection after SetText and receives
 * the converted property in GetText. While fOwned holds, GetText answers from fText and Handle
 * serves the requests of other programs, so the event loop has to pass its events to Handle. A
 * SelectionClear ends that state.
 */
#include "display/x11/X11Clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstring>

namespace {

struct RequestFor {
  Window window;
  Atom property;
};

// Predicate for XCheckIfEvent: events it turns down stay queued for the event loop. Xlib calls it
// with the display locked, so it must not call Xlib itself.
Bool is_notify_for(::Display*, XEvent* event, XPointer arg)
{
  const RequestFor* request = reinterpret_cast<const RequestFor*>(arg);
  return event->type == SelectionNotify && event->xselection.requestor == request->window;
}

}  // namespace

X11Clipboard::X11Clipboard(::Display* display, unsigned long root) : fDisplay(display)
{
  fWindow = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
  fClipboard = XInternAtom(display, "CLIPBOARD", False);
  fTargets = XInternAtom(display, "TARGETS", False);
  fUTF8 = XInternAtom(display, "UTF8_STRING", False);
  fText8 = XInternAtom(display, "TEXT", False);
  fPlain = XInternAtom(display, "text/plain;charset=utf-8", False);
  fIncr = XInternAtom(display, "INCR", False);
  fProperty = XInternAtom(display, "CALVORIA_CLIPBOARD", False);
}

X11Clipboard::~X11Clipboard()
{
  // The server drops the selection together with its owner window; the connection must still be
  // open here.
  XDestroyWindow(fDisplay, fWindow);
}

status_t X11Clipboard::SetText(const std::string& text)
{
  fText = text;
  XSetSelectionOwner(fDisplay, fClipboard, fWindow, CurrentTime);
  // XSetSelectionOwner reports no refusal, so the server is asked who owns the selection now.
  fOwned = XGetSelectionOwner(fDisplay, fClipboard) == fWindow;
  return fOwned ? B_OK : B_ERROR;
}

status_t X11Clipboard::GetText(std::string* text)
{
  // Asking the server here would time out: Answer runs only from Handle, which the loop below does
  // not call.
  if (fOwned) {
    *text = fText;
    return B_OK;
  }
  if (XGetSelectionOwner(fDisplay, fClipboard) == None) {
    text->clear();
    return B_OK;
  }
  // Clears what a late answer to an earlier, timed-out request may have left.
  XDeleteProperty(fDisplay, fWindow, fProperty);
  XConvertSelection(fDisplay, fClipboard, fUTF8, fProperty, fWindow, CurrentTime);
  XFlush(fDisplay);
  RequestFor request{fWindow, fProperty};
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  XEvent event;
  while (!XCheckIfEvent(fDisplay, &event, is_notify_for, reinterpret_cast<XPointer>(&request))) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      return B_TIMED_OUT;
    // Waits only for the time left, so unrelated events that wake the loop do not extend the one
    // second.
    pollfd connection = {ConnectionNumber(fDisplay), POLLIN, 0};
    poll(&connection, 1, int(left.count()));
  }
  if (event.xselection.property == None)
    return B_ERROR;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Up to 16 MiB in one piece; an owner that sends its text in increments (INCR) is refused.
  status_t status = B_ERROR;
  if (XGetWindowProperty(fDisplay, fWindow, fProperty, 0, 4 * 1024 * 1024, True, AnyPropertyType, &type,
                         &format, &count, &after, &data) == Success &&
      format == 8 && type != fIncr && after == 0) {
    text->assign(reinterpret_cast<const char*>(data), count);
    status = B_OK;
  }
  if (data != nullptr)
    XFree(data);
  return status;
}

bool X11Clipboard::Handle(const XEvent& event)
{
  if (event.type == SelectionClear && event.xselectionclear.window == fWindow) {
    fOwned = false;
    fText.clear();
    return true;
  }
  if (event.type == SelectionRequest && event.xselectionrequest.owner == fWindow) {
    Answer(event);
    return true;
  }
  return false;
}

void X11Clipboard::Answer(const XEvent& request)
{
  const XSelectionRequestEvent& asked = request.xselectionrequest;
  // Old clients name no property: the target is the property then.
  Atom property = asked.property != None ? asked.property : asked.target;
  XEvent reply;
  memset(&reply, 0, sizeof(reply));
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = asked.requestor;
  reply.xselection.selection = asked.selection;
  reply.xselection.target = asked.target;
  reply.xselection.time = asked.time;
  // Send stores the data before the notice goes out, as the requestor reads the property on
  // receiving it. None tells it that the request was refused.
  reply.xselection.property =
      fOwned && asked.selection == fClipboard && Send(asked.requestor, property, asked.target) ? property
                                                                                               : None;
  XSendEvent(fDisplay, asked.requestor, False, NoEventMask, &reply);
  XFlush(fDisplay);
}

bool X11Clipboard::Send(unsigned long requestor, unsigned long property, unsigned long target)
{
  if (target == fTargets) {
    Atom offered[] = {fTargets, fUTF8, XA_STRING, fText8, fPlain};
    XChangeProperty(fDisplay, requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(offered),
                    int(sizeof(offered) / sizeof(offered[0])));
    return true;
  }
  if (target != fUTF8 && target != XA_STRING && target != fText8 && target != fPlain)
    return false;
  // More than one request carries needs increments, which this owner does not send.
  long words =
      XExtendedMaxRequestSize(fDisplay) > 0 ? XExtendedMaxRequestSize(fDisplay) : XMaxRequestSize(fDisplay);
  // Sizes count in units of four bytes, and 64 bytes are kept back for the request's own fields:
  // 65535 units allow 262076 bytes of text.
  if (fText.size() > size_t(words) * 4 - 64)
    return false;
  // TEXT leaves the encoding to the owner, so the reply names the real type, UTF8_STRING.
  XChangeProperty(fDisplay, requestor, property, target == fText8 ? fUTF8 : target, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(fText.data()), int(fText.size()));
  return true;
}
