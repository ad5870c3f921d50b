// Stand-ins for a display module of another build: one whose entry tells another interface,
// one without the entry.
#include "display/sdl/SDLModule.h"

#ifdef CLV_OTHER_BUILD
namespace {
const SDLModule::Entry kOtherBuild = {SDLModule::kABI + 1, nullptr, nullptr};
}  // namespace

extern "C" __attribute__((visibility("default"))) const SDLModule::Entry* calvoria_sdl_module()
{
  return &kOtherBuild;
}
#else
extern "C" __attribute__((visibility("default"))) int calvoria_display_module_of_nothing()
{
  return 0;
}
#endif
