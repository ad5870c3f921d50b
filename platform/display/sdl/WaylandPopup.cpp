#include "display/sdl/WaylandPopup.h"

#include <SDL_syswm.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>

namespace {

void bind_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
  auto* shell = static_cast<WaylandShell*>(data);
  if (strcmp(interface, wl_shm_interface.name) == 0 && shell->fShm == nullptr)
    shell->fShm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  else if (strcmp(interface, wl_subcompositor_interface.name) == 0 && shell->fSubcompositor == nullptr)
    shell->fSubcompositor =
        static_cast<wl_subcompositor*>(wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
}

void forget_global(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kShellGlobals = {bind_global, forget_global};

bool wayland_info(SDL_Window* window, SDL_SysWMinfo* info)
{
  SDL_VERSION(&info->version);
  return window != nullptr && SDL_GetWindowWMInfo(window, info) && info->subsystem == SDL_SYSWM_WAYLAND;
}

wl_surface* surface_of(SDL_Window* window)
{
  SDL_SysWMinfo info;
  return wayland_info(window, &info) ? info.info.wl.surface : nullptr;
}

// One frame's pixels in shared memory, freed when the compositor is done with them.
struct ShmFrame {
  wl_buffer* buffer = nullptr;
  void* memory = MAP_FAILED;
  size_t size = 0;

  ~ShmFrame()
  {
    if (buffer != nullptr)
      wl_buffer_destroy(buffer);
    if (memory != MAP_FAILED)
      munmap(memory, size);
  }
};

void release_frame(void* data, wl_buffer*)
{
  delete static_cast<ShmFrame*>(data);
}

const wl_buffer_listener kFrameRelease = {release_frame};

ShmFrame* make_frame(wl_shm* shm, const void* pixels, int width, int height, int stride)
{
  auto* frame = new ShmFrame;
  frame->size = size_t(width) * 4 * size_t(height);
  int fd = memfd_create("popup", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, off_t(frame->size)) != 0) {
    if (fd >= 0)
      close(fd);
    delete frame;
    return nullptr;
  }
  frame->memory = mmap(nullptr, frame->size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (frame->memory == MAP_FAILED) {
    close(fd);
    delete frame;
    return nullptr;
  }
  for (int y = 0; y < height; y++)
    memcpy(static_cast<uint8_t*>(frame->memory) + size_t(y) * size_t(width) * 4,
           static_cast<const uint8_t*>(pixels) + size_t(y) * size_t(stride), size_t(width) * 4);
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int32_t(frame->size));
  frame->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_buffer_add_listener(frame->buffer, &kFrameRelease, frame);
  return frame;
}

void registry_seat(void* data, wl_registry*, uint32_t, const char* interface, uint32_t)
{
  if (strcmp(interface, wl_seat_interface.name) == 0)
    *static_cast<bool*>(data) = true;
}

const wl_registry_listener kSeatProbe = {registry_seat, forget_global};

}  // namespace

std::unique_ptr<WaylandShell> WaylandShell::Open(SDL_Window* window)
{
  SDL_SysWMinfo info;
  if (!wayland_info(window, &info) || info.info.wl.display == nullptr)
    return nullptr;
  auto shell = std::make_unique<WaylandShell>();
  shell->fDisplay = info.info.wl.display;
  shell->fRegistry = wl_display_get_registry(shell->fDisplay);
  wl_registry_add_listener(shell->fRegistry, &kShellGlobals, shell.get());
  // On SDL's own thread and queue: SDL's events met on the way are queued for it as usual.
  if (wl_display_roundtrip(shell->fDisplay) < 0 || shell->fShm == nullptr || shell->fSubcompositor == nullptr)
    return nullptr;
  return shell;
}

WaylandShell::~WaylandShell()
{
  if (fSubcompositor != nullptr)
    wl_subcompositor_destroy(fSubcompositor);
  if (fShm != nullptr)
    wl_shm_destroy(fShm);
  if (fRegistry != nullptr)
    wl_registry_destroy(fRegistry);
}

std::unique_ptr<WaylandPopup> WaylandPopup::Open(WaylandShell& shell, SDL_Window* popup, SDL_Window* parent,
                                                 int x, int y)
{
  wl_surface* surface = surface_of(popup);
  wl_surface* parentSurface = surface_of(parent);
  if (surface == nullptr || parentSurface == nullptr)
    return nullptr;
  std::unique_ptr<WaylandPopup> shown(new WaylandPopup(shell));
  shown->fSurface = surface;
  shown->fParent = parentSurface;
  shown->fSubsurface = wl_subcompositor_get_subsurface(shell.fSubcompositor, surface, parentSurface);
  // Its own commits show at once, not with the parent's next frame.
  wl_subsurface_set_desync(shown->fSubsurface);
  shown->MoveTo(x, y);
  return shown;
}

WaylandPopup::~WaylandPopup()
{
  wl_subsurface_destroy(fSubsurface);
  wl_surface_attach(fSurface, nullptr, 0, 0);
  wl_surface_commit(fSurface);
  wl_surface_commit(fParent);
  wl_display_flush(fShell.fDisplay);
}

void WaylandPopup::MoveTo(int x, int y)
{
  wl_subsurface_set_position(fSubsurface, x, y);
  // A sub-surface's place (and its coming and going) takes effect with its parent's commit.
  wl_surface_commit(fParent);
  wl_display_flush(fShell.fDisplay);
}

bool WaylandPopup::Present(const void* pixels, int width, int height, int stride)
{
  ShmFrame* frame = make_frame(fShell.fShm, pixels, width, height, stride);
  if (frame == nullptr)
    return false;
  wl_surface_attach(fSurface, frame->buffer, 0, 0);
  wl_surface_damage(fSurface, 0, 0, width, height);
  wl_surface_commit(fSurface);
  // The compositor maps a sub-surface with its parent's next commit after its first buffer; the
  // parent's own next frame may be long in coming when nothing in it changes.
  if (!fMapped) {
    wl_surface_commit(fParent);
    fMapped = true;
  }
  wl_display_flush(fShell.fDisplay);
  return true;
}

bool wayland_settle_decoration(SDL_Window* window)
{
  SDL_SysWMinfo info;
  if (!wayland_info(window, &info) || info.info.wl.display == nullptr)
    return false;
  // The compositor answers after the events it sent before: the configure that came with the
  // keyboard's enter or leave is dispatched (SDL's thread and queue) by the time this returns.
  return wl_display_roundtrip(info.info.wl.display) >= 0;
}

bool wayland_has_seat(const char* name)
{
  wl_display* display = wl_display_connect(name);
  if (display == nullptr)
    return false;
  bool seat = false;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kSeatProbe, &seat);
  wl_display_roundtrip(display);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return seat;
}
