/*
 * Turns the fixed paths the programs use into real Linux paths. MapPath swaps a known prefix for a
 * folder taken from the environment, and ResolvePath builds on it to give an absolute, lexically
 * folded path. LeafOf and ParentOf then cut such a path at its last slash. Nothing is cached, and
 * the file system is not consulted about the path itself, so symbolic links are not followed and
 * the target may be missing.
 */
#include <PathMapping.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// An environment variable that holds an absolute path; empty or relative values count as unset,
// as the XDG base directory rules ask.
std::string AbsoluteVariable(const char* name)
{
  const char* value = getenv(name);
  if (value == nullptr || value[0] != '/')
    return std::string();
  return value;
}

// The rest of path after prefix when path is prefix itself or prefix followed by '/';
// nullptr when it is not below prefix ("/boot/homework" is not below "/boot/home").
const char* Below(const char* path, const char* prefix)
{
  size_t length = strlen(prefix);
  if (strncmp(path, prefix, length) != 0)
    return nullptr;
  // The character after the prefix decides: "/boot/home/x" yields "/x" and "/boot/home" yields "",
  // while "/boot/homework" has 'w' there and fails. An empty rest is still a match, so callers
  // test for nullptr and not for an empty string.
  if (path[length] != '\0' && path[length] != '/')
    return nullptr;
  return path + length;
}

}  // namespace

std::string HomeFolder()
{
  std::string home = AbsoluteVariable("HOME");
  if (!home.empty())
    return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
    return entry->pw_dir;
  return "/";
}

std::string ConfigFolder()
{
  std::string folder = AbsoluteVariable("XDG_CONFIG_HOME");
  return folder.empty() ? HomeFolder() + "/.config" : folder;
}

std::string DataFolder()
{
  std::string folder = AbsoluteVariable("XDG_DATA_HOME");
  return folder.empty() ? HomeFolder() + "/.local/share" : folder;
}

std::string CacheFolder()
{
  std::string folder = AbsoluteVariable("XDG_CACHE_HOME");
  return folder.empty() ? HomeFolder() + "/.cache" : folder;
}

std::string RuntimeFolder()
{
  std::string folder = AbsoluteVariable("XDG_RUNTIME_DIR");
  return folder.empty() ? "/dev/shm" : folder;
}

std::string MapPath(const char* path)
{
  if (path == nullptr)
    return std::string();
  // The settings folder has to be tried before "/boot/home", which is also a prefix of it; the
  // other way round XDG_CONFIG_HOME would never be used.
  if (const char* rest = Below(path, "/boot/home/config/settings"))
    return ConfigFolder() + rest;
  if (const char* rest = Below(path, "/boot/home"))
    return HomeFolder() + rest;
  if (const char* rest = Below(path, "/Ram"))
    return RuntimeFolder() + rest;
  return path;
}

std::string ResolvePath(const char* path)
{
  if (path == nullptr || path[0] == '\0')
    return std::string();
  std::string mapped = MapPath(path);
  if (mapped[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof(cwd)) == nullptr)
      return std::string();
    mapped = std::string(cwd) + "/" + mapped;
  }
  std::vector<std::string> parts;
  size_t start = 0;
  // The bound includes size() because a trailing slash leaves start exactly there; that last part
  // is empty and is dropped. Without a trailing slash, end becomes size() and start passes it,
  // which ends the loop.
  while (start <= mapped.size()) {
    size_t end = mapped.find('/', start);
    if (end == std::string::npos)
      end = mapped.size();
    std::string part = mapped.substr(start, end - start);
    if (part == "..") {
      // With nothing left to remove, ".." is ignored, so the path cannot climb above "/".
      if (!parts.empty())
        parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    start = end + 1;
  }
  std::string result;
  for (const std::string& part : parts) result += "/" + part;
  return result.empty() ? "/" : result;
}

std::string LeafOf(const std::string& path)
{
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ParentOf(const std::string& path)
{
  size_t slash = path.rfind('/');
  // A slash at index 0 is the root itself, so "/x" gives "/" instead of an empty string.
  if (slash == std::string::npos || slash == 0)
    return "/";
  return path.substr(0, slash);
}

}  // namespace platform
