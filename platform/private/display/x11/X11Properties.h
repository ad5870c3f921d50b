#pragma once

// Internal: the properties through which an X11 window tells the window manager what it is
// (ICCCM and the desktop's extended hints): its name, class, type, decoration, size rules,
// staying on top, its icon and the protocols it answers.

#include <string>
#include <vector>

#include "display/x11/X11Desktop.h"

struct X11Atoms {
  explicit X11Atoms(XConnection display);
  unsigned long utf8, wmName, netWmName, protocols, deleteWindow, ping, pid, windowType, typeNormal,
      typePopupMenu, state, stateAbove, stateSkipTaskbar, stateSkipPager, motifHints, icon, activeWindow,
      frameExtents, supportingWmCheck;
};

// What the manager learns once, before the window first maps.
struct X11Identity {
  bool popup = false;
  std::string instance;                     // WM_CLASS: the program's name in lower case ...
  std::string className;                    // ... and as the desktop entry's StartupWMClass names it
  const std::vector<long>* icon = nullptr;  // _NET_WM_ICON's cardinals, null for none
};
void x11_set_identity(XConnection display, XWindowID window, const X11Atoms& atoms, const X11Identity& who);

void x11_set_title(XConnection display, XWindowID window, const X11Atoms& atoms, const std::string& title);
// Whether the manager draws its title bar and frame (_MOTIF_WM_HINTS).
void x11_set_decorated(XConnection display, XWindowID window, const X11Atoms& atoms, bool decorated);
// The size rules: a fixed size, or the limits (a zero maximum is none); and that the
// position is the program's own.
void x11_set_size_hints(XConnection display, XWindowID window, int x, int y, int width, int height,
                        bool resizable, int minW, int maxW, int minH, int maxH);
// Above the other windows or not: a property before the map, a request to the manager after.
void x11_set_above(XConnection display, XWindowID window, const X11Atoms& atoms, bool above, bool mapped);
// Whether a manager that follows the desktop's extended hints runs on the screen.
bool x11_manager_running(XConnection display, const X11Atoms& atoms);
// Asks the manager to give the window the focus, as a program does on the user's behalf.
void x11_request_activation(XConnection display, XWindowID window, const X11Atoms& atoms, unsigned long time);
