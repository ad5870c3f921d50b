#pragma once

#include <SupportDefs.h>
#include <sys/types.h>

class BPath;
class BVolume;

// The folders find_directory knows, and where they are on Linux:
enum directory_which {
  B_USER_DIRECTORY,             // $HOME
  B_USER_CONFIG_DIRECTORY,      // $XDG_CONFIG_HOME (default $HOME/.config)
  B_USER_SETTINGS_DIRECTORY,    // $XDG_CONFIG_HOME (default $HOME/.config)
  B_USER_DATA_DIRECTORY,        // $XDG_DATA_HOME (default $HOME/.local/share)
  B_USER_CACHE_DIRECTORY,       // $XDG_CACHE_HOME (default $HOME/.cache)
  B_SYSTEM_DIRECTORY,           // /usr
  B_SYSTEM_DATA_DIRECTORY,      // /usr/share
  B_SYSTEM_SETTINGS_DIRECTORY,  // /etc
  B_SYSTEM_TEMP_DIRECTORY,      // $TMPDIR, else /tmp
  B_RAM_DIRECTORY,              // $XDG_RUNTIME_DIR, else /dev/shm
};

// With create, the user's folders are made when missing (mode 0700, as the XDG rules ask);
// system folders are never made. volume is ignored (one file system tree on Linux).
status_t find_directory(directory_which which, BPath* path, bool create = false, BVolume* volume = nullptr);
// The same into a buffer of length bytes; B_BUFFER_OVERFLOW when it does not fit.
status_t find_directory(directory_which which, dev_t volume, bool create, char* path, int32 length);
