// Arbitrary attribute values in the settings file, as another tool or a damaged disk may leave
// them: the store must start, keep every bool a proper bool, and never read past a value; and
// the main window built from them (on the headless display) must take a frame the screen shows.
#include <Message.h>
#include <Prefs.h>
#include <Screen.h>
#include <WindowGeometry.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "CLV_Window.h"

namespace {

const char* const kKeys[] = {"m_win_rect",       "ask_by_start", "add_infobar",    "show_expand",
                             "triple_preview",   "window_tab",   "time_style",     "days_user",
                             "days_local",       "days_global",  "days_event",     "days_workfree",
                             "use_haiku_locale", "html_modus",   "stored_message", "title"};

std::string sFolder;
std::string sFile;

void RemoveFolder()
{
  std::error_code ignored;
  std::filesystem::remove_all(sFolder, ignored);
}

bool IsBool(const bool& value)
{
  unsigned char byte;
  memcpy(&byte, &value, 1);
  return byte == 0 || byte == 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  if (freopen("/dev/null", "w", stdout) == nullptr)
    abort();
  char folder[] = "/tmp/clv-fuzz-prefs-XXXXXX";
  if (mkdtemp(folder) == nullptr)
    abort();
  sFolder = folder;
  atexit(RemoveFolder);
  setenv("HOME", folder, 1);
  setenv("PLATFORM_DISPLAY", "headless", 1);
  setenv("XDG_CONFIG_HOME", folder, 1);
  sFile = std::string(folder) + "/_LP_x-vnd.KZ/CLV_settings";
  return 0;
}

// Each key takes a length byte and that many bytes as its whole stored value (type code
// included); 0xff leaves the key out. Keys past the end of the input are left out too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  Prefs::getSTPrefs()->DeleteMe();  // makes the folder and the file
  size_t at = 0;
  for (const char* key : kKeys) {
    std::string name = std::string("user.") + key;
    removexattr(sFile.c_str(), name.c_str());
    if (at >= size)
      continue;
    size_t length = data[at++];
    if (length == 0xff)
      continue;
    length = std::min(length, size - at);
    setxattr(sFile.c_str(), name.c_str(), data + at, length, 0);
    at += length;
  }

  Prefs* prefs = Prefs::getSTPrefs();
  const bool* flags[] = {&prefs->ask_by_start,   &prefs->add_infobar,   &prefs->show_expand,
                         &prefs->triple_preview, &prefs->window_tab,    &prefs->time_style,
                         &prefs->days_user,      &prefs->days_local,    &prefs->days_global,
                         &prefs->days_event,     &prefs->days_workfree, &prefs->use_haiku_locale,
                         &prefs->LoadError};
  for (const bool* flag : flags) {
    if (!IsBool(*flag))
      abort();
  }
  BMessage message('keep');
  prefs->GetMsg("stored_message", &message);
  char title[Prefs::kMaxStr];
  prefs->GetStr("title", title, "none");
  if (strnlen(title, sizeof(title)) >= sizeof(title))
    abort();
  prefs->DeleteMe();

  // The window reads the settings again, applies the stored frame and look, and saves on closing.
  CLV_Window* window = new CLV_Window(BRect(100, 100, 420, 176));
  window->Lock();
  BRect frame = window->Frame();
  if (!is_usable_frame(frame, BScreen().Frame())) {
    fprintf(stderr, "the window took (%g, %g, %g, %g)\n", frame.left, frame.top, frame.right, frame.bottom);
    abort();
  }
  window->Quit();
  return 0;
}
