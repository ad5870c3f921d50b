#pragma once

// Internal: menus and tool tips on a Wayland desktop.
//
// SDL 2.26 cannot show them itself: its popup path ends the connection (it takes the parent's
// xdg_surface from the wrong member of a union when the parent is decorated by libdecor, and
// otherwise sends a positioner without size or anchor, which the compositor rejects). So a
// popup stays an SDL window that is never shown, which keeps SDL routing its pointer input,
// and its wl_surface is made a sub-surface of the parent window's surface here, placed in the
// parent's own coordinates and painted from shared memory.

#include <SDL.h>

#include <memory>

struct wl_display;
struct wl_registry;
struct wl_shm;
struct wl_subcompositor;
struct wl_subsurface;
struct wl_surface;

// The compositor's globals the popups need, bound once on SDL's connection.
struct WaylandShell {
  // Null when `window` is not on Wayland or the compositor lacks shared memory or
  // sub-surfaces. Any window tells SDL's connection.
  static std::unique_ptr<WaylandShell> Open(SDL_Window* window);
  ~WaylandShell();

  wl_display* fDisplay = nullptr;
  wl_registry* fRegistry = nullptr;
  wl_shm* fShm = nullptr;
  wl_subcompositor* fSubcompositor = nullptr;
};

class WaylandPopup {
 public:
  // `popup`'s surface shown with its top left at `x`, `y` of `parent`'s surface; null when
  // either has no Wayland surface.
  static std::unique_ptr<WaylandPopup> Open(WaylandShell& shell, SDL_Window* popup, SDL_Window* parent, int x,
                                            int y);
  ~WaylandPopup();

  void MoveTo(int x, int y);
  // XRGB pixels, `stride` bytes a row; false when no buffer could be made.
  bool Present(const void* pixels, int width, int height, int stride);

 private:
  WaylandPopup(WaylandShell& shell) : fShell(shell) {}

  WaylandShell& fShell;
  wl_surface* fSurface = nullptr;
  wl_surface* fParent = nullptr;
  wl_subsurface* fSubsurface = nullptr;
  bool fMapped = false;  // its first frame presented, and the parent committed after it
};

// Lets `window`'s decoration show its latest state. libdecor 0.1 draws the title bar and shadow
// into sub-surfaces whose new frames wait for the window's own next commit, and frees the frames
// shown until then: a configure (the window made active or inactive) that the window does not
// answer with a frame of its own leaves the decoration, and with the compositor's GL renderer
// the whole window, black. Waits for the configure the compositor sent with a focus change, so
// libdecor has drawn it; the caller then presents a frame. False when `window` is not on Wayland.
bool wayland_settle_decoration(SDL_Window* window);

// Whether the compositor on `name` (WAYLAND_DISPLAY) has a seat: SDL 2.26 crashes in SDL_Init
// on one without. False when it cannot be reached.
bool wayland_has_seat(const char* name);
