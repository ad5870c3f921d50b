#pragma once

// Internal to the platform layer: the program's icon for its windows, as the desktop shows it
// in the title bar, the taskbar and Alt+Tab.
//
// The icon is "<name>.png", name being the executable's name in lower case, from the hicolor
// theme: the installed one beside the program (<prefix>/share/icons/hicolor/48x48/apps), then
// the data folders of the desktop (XDG_DATA_HOME, XDG_DATA_DIRS). A program that carries its
// icon built in (see cmake/EmbedIcon.cmake) shows that one where none is installed.

#include <SupportDefs.h>

#include <string>
#include <vector>

struct AppIcon {
  int32 width = 0;
  int32 height = 0;
  std::vector<uint32> argb;  // 0xAARRGGBB, not premultiplied, rows top to bottom
};

// The icon of this program, false when there is none.
bool load_app_icon(AppIcon* icon);

// The same search for a program name and a list of hicolor base folders, for tests.
bool load_app_icon_from(const std::string& name, const std::vector<std::string>& iconFolders, AppIcon* icon);

// The folders searched for this process, best first.
std::vector<std::string> app_icon_folders();
