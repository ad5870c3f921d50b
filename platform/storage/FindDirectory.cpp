/*
 * Turns a folder constant into a path. Locate picks the folder and says whether it is the user's,
 * the BPath form of find_directory creates it when asked and allowed, and the buffer form calls
 * that one and copies the result out.
 */
#include "FindDirectory.h"

#include <PathMapping.h>

#include <cstdlib>
#include <cstring>

#include "Directory.h"
#include "Path.h"

namespace {

// The folder of which, and whether it belongs to the user (and so may be created).
bool Locate(directory_which which, std::string* folder)
{
  switch (which) {
    case B_USER_DIRECTORY:
      *folder = platform::HomeFolder();
      return true;
    case B_USER_CONFIG_DIRECTORY:
    case B_USER_SETTINGS_DIRECTORY:
      *folder = platform::ConfigFolder();
      return true;
    case B_USER_DATA_DIRECTORY:
      *folder = platform::DataFolder();
      return true;
    case B_USER_CACHE_DIRECTORY:
      *folder = platform::CacheFolder();
      return true;
    case B_RAM_DIRECTORY:
      *folder = platform::RuntimeFolder();
      return true;
    case B_SYSTEM_DIRECTORY:
      *folder = "/usr";
      return false;
    case B_SYSTEM_DATA_DIRECTORY:
      *folder = "/usr/share";
      return false;
    case B_SYSTEM_SETTINGS_DIRECTORY:
      *folder = "/etc";
      return false;
    case B_SYSTEM_TEMP_DIRECTORY: {
      // A relative TMPDIR would depend on the current folder, so it is passed over for /tmp.
      const char* temp = getenv("TMPDIR");
      *folder = temp != nullptr && temp[0] == '/' ? temp : "/tmp";
      return false;
    }
  }
  // An unknown constant leaves the folder empty, which find_directory turns into B_BAD_VALUE.
  folder->clear();
  return false;
}

}  // namespace

status_t find_directory(directory_which which, BPath* path, bool create, BVolume*)
{
  if (path == nullptr)
    return B_BAD_VALUE;
  std::string folder;
  bool users = Locate(which, &folder);
  if (folder.empty())
    return B_BAD_VALUE;
  if (create && users) {
    if (status_t status = create_directory(folder.c_str(), 0700); status != B_OK)
      return status;
  }
  return path->SetTo(folder.c_str());
}

status_t find_directory(directory_which which, dev_t, bool create, char* buffer, int32 length)
{
  if (buffer == nullptr || length <= 0)
    return B_BAD_VALUE;
  BPath path;
  if (status_t status = find_directory(which, &path, create); status != B_OK)
    return status;
  // The size counts the terminating zero: "/usr" needs a length of 5, and with 4 the buffer is
  // left untouched.
  size_t size = strlen(path.Path()) + 1;
  if (size > static_cast<size_t>(length))
    return B_BUFFER_OVERFLOW;
  memcpy(buffer, path.Path(), size);
  return B_OK;
}
