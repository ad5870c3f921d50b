// The program's side of the SDL backend: what needs neither SDL nor its libraries (probing the
// screen, the startup id, the icon, the fonts) is done here; the rest is the module's, loaded
// on the way to the screen.

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <string>

#include "display/AppIcon.h"
#include "display/X11InputMethod.h"
#include "display/sdl/SDLBackend.h"
#include "display/x11/X11Desktop.h"
#include "interface/FontCairo.h"

namespace {

// Only the screens the environment names: SDL would otherwise fall back to its offscreen driver
// and the program would run where nobody sees it. SDL_VIDEODRIVER, when given, still decides.
const char* screen_drivers()
{
  bool x11 = getenv("DISPLAY") != nullptr && getenv("DISPLAY")[0] != '\0';
  bool wayland = getenv("WAYLAND_DISPLAY") != nullptr && getenv("WAYLAND_DISPLAY")[0] != '\0';
  if (x11 == wayland)
    return "x11,wayland";
  return x11 ? "x11" : "wayland";
}

// Whether a compositor answers on the socket WAYLAND_DISPLAY names (a path, or a name in
// XDG_RUNTIME_DIR). An unreachable one is a display that cannot be opened, not a refusal.
bool wayland_reachable(const char* name)
{
  std::string path = name;
  if (path[0] != '/') {
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] == '\0')
      return false;
    path = std::string(runtime) + "/" + path;
  }
  sockaddr_un address = {};
  if (path.size() >= sizeof(address.sun_path))
    return false;
  address.sun_family = AF_UNIX;
  memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  bool reached = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return reached;
}

std::string executable_folder()
{
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (length <= 0)
    return "";
  std::string path(buffer, size_t(length));
  return path.substr(0, path.find_last_of('/'));
}

std::string real_path(const std::string& path)
{
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : path;
}

// Loaded once per process, on the first need; never unloaded (its display thread runs until
// the program ends).
const SDLBackend::Loaded& loaded_module()
{
  static const SDLBackend::Loaded sLoaded = SDLBackend::LoadModule(SDLBackend::ModulePaths(
      executable_folder(), CLV_SDL_MODULE_INSTALLED, real_path(CLV_SDL_MODULE_BUILD)));
  return sLoaded;
}

}  // namespace

std::vector<std::string> SDLBackend::ModulePaths(const std::string& executableFolder,
                                                 const std::string& installed, const std::string& buildFolder)
{
  std::vector<std::string> paths;
  if (!executableFolder.empty()) {
    paths.push_back(executableFolder + "/" + SDLModule::kFileName);
    if (!installed.empty())
      paths.push_back((installed[0] == '/' ? installed : executableFolder + "/" + installed) + "/" +
                      SDLModule::kFileName);
  }
  bool inBuildTree =
      !buildFolder.empty() && executableFolder.compare(0, buildFolder.size(), buildFolder) == 0 &&
      (executableFolder.size() == buildFolder.size() || executableFolder[buildFolder.size()] == '/');
  if (inBuildTree && executableFolder != buildFolder)
    paths.push_back(buildFolder + "/" + SDLModule::kFileName);
  return paths;
}

SDLBackend::Loaded SDLBackend::LoadModule(const std::vector<std::string>& paths)
{
  Loaded loaded;
  for (const std::string& path : paths) {
    if (access(path.c_str(), F_OK) != 0)
      continue;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      loaded.error = dlerror();
      return loaded;
    }
    auto entry = reinterpret_cast<SDLModule::EntryFunction>(dlsym(module, SDLModule::kEntrySymbol));
    const SDLModule::Entry* found = entry != nullptr ? entry() : nullptr;
    if (found == nullptr) {
      loaded.error = path + " is not a display module (no " + SDLModule::kEntrySymbol + ")";
    } else if (found->abi != SDLModule::kABI) {
      loaded.error = path + " is the display module of another build (interface " +
                     std::to_string(found->abi) + ", the program's is " + std::to_string(SDLModule::kABI) +
                     ")";
    } else {
      loaded.entry = found;
      return loaded;
    }
    dlclose(module);
    return loaded;
  }
  if (paths.empty()) {
    loaded.error = std::string("no folder to look for ") + SDLModule::kFileName + " in";
    return loaded;
  }
  // None is there: the loader's own words for the first place.
  void* late = dlopen(paths.front().c_str(), RTLD_NOW | RTLD_LOCAL);
  loaded.error = late == nullptr ? dlerror() : paths.front() + ": appeared while the module was looked for";
  if (late != nullptr)
    dlclose(late);
  for (size_t i = 1; i < paths.size(); i++) loaded.error += (i == 1 ? "; nor in " : ", ") + paths[i];
  return loaded;
}

std::string SDLBackend::Refusal()
{
  const char* driver = getenv("SDL_VIDEODRIVER");
  const char* x11 = getenv("DISPLAY");
  const char* wayland = getenv("WAYLAND_DISPLAY");
  bool waylandChosen = driver != nullptr && driver[0] != '\0'
                           ? strcmp(driver, "wayland") == 0
                           : (x11 == nullptr || x11[0] == '\0') && wayland != nullptr && wayland[0] != '\0';
  if (!waylandChosen || wayland == nullptr || wayland[0] == '\0' || !wayland_reachable(wayland))
    return "";
  // Only the module can ask the compositor (libwayland-client is its library). One that does
  // not load is told by Open, as a display that cannot be opened.
  const Loaded& module = loaded_module();
  return module.entry != nullptr ? module.entry->refusal(wayland) : "";
}

SDLBackend::Reach SDLBackend::Probe()
{
  const char* driver = getenv("SDL_VIDEODRIVER");
  std::string drivers = driver != nullptr && driver[0] != '\0' ? driver : screen_drivers();
  Reach reach = Reach::kUnreachable;
  size_t from = 0;
  while (from <= drivers.size()) {
    size_t end = std::min(drivers.find(',', from), drivers.size());
    std::string name = drivers.substr(from, end - from);
    from = end + 1;
    if (name == "x11" && x11_reachable())
      return Reach::kReachable;
    const char* wayland = getenv("WAYLAND_DISPLAY");
    if (name == "wayland" &&
        wayland_reachable(wayland != nullptr && wayland[0] != '\0' ? wayland : "wayland-0"))
      return Reach::kReachable;
    if (name != "x11" && name != "wayland")
      reach = Reach::kUnknown;
  }
  return reach;
}

std::future<SDLBackend::Opened> SDLBackend::Open(EventSink& sink)
{
  SDLModule::Given given;
  given.sink = &sink;
  // Read (and taken out of the environment) before any other thread of ours runs.
  given.startupID = x11_startup_id();
  given.videoDrivers = screen_drivers();
  decline_x11_input_method();
  // Fontconfig's start-up overlaps SDL's instead of delaying the first draw.
  prepare_fonts();
  // The loading (a few milliseconds: SDL's libraries) happens beside the caller's start too.
  // Without a thread to spare, it happens when the backend is first needed.
  return std::async(std::launch::async | std::launch::deferred, [given = std::move(given)]() mutable {
    Opened opened;
    const Loaded& module = loaded_module();
    if (module.entry == nullptr) {
      opened.error = module.error;
    } else {
      load_app_icon(&given.icon);
      SDLModule::Started started = module.entry->start(std::move(given));
      opened.backend = std::move(started.backend);
      opened.error = std::move(started.error);
    }
    if (!opened.backend)
      finish_preparing_fonts();
    return opened;
  });
}

void SDLBackend::EndUnopened()
{
  x11_abandon_startup(x11_startup_id());
}
