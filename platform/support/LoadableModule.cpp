/*
 * Finds and opens the program's shared modules. program_module_paths lists the candidate files
 * from the executable's own location and two build-time settings, and open_module tries them in
 * that order. load_module joins the two steps.
 */
#include "LoadableModule.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

std::string executable_folder()
{
  char buffer[PATH_MAX];
  // readlink does not terminate the string, so the returned length marks its end.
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

}  // namespace

std::vector<std::string> BPrivate::module_paths(const std::string& file, const std::string& executableFolder,
                                                const std::string& installed, const std::string& buildFolder)
{
  std::vector<std::string> paths;
  if (!executableFolder.empty()) {
    paths.push_back(executableFolder + "/" + file);
    if (!installed.empty())
      paths.push_back((installed[0] == '/' ? installed : executableFolder + "/" + installed) + "/" + file);
  }
  // The character after the prefix must be a slash or the end: for "/src/build", "/src/build/bin"
  // is inside and "/src/build2" is not.
  bool inBuildTree =
      !buildFolder.empty() && executableFolder.compare(0, buildFolder.size(), buildFolder) == 0 &&
      (executableFolder.size() == buildFolder.size() || executableFolder[buildFolder.size()] == '/');
  // In the top folder itself this path would repeat the first one.
  if (inBuildTree && executableFolder != buildFolder)
    paths.push_back(buildFolder + "/" + file);
  return paths;
}

void* BPrivate::open_module(const std::vector<std::string>& paths, std::string* error)
{
  for (const std::string& path : paths) {
    // Only an absent file leads on to the next path. One that exists but fails to load ends the
    // search, so its own error is reported and not hidden by a later copy.
    if (access(path.c_str(), F_OK) != 0)
      continue;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
      *error = dlerror();
    return module;
  }
  if (paths.empty()) {
    *error = "no folder to look for the module in";
    return nullptr;
  }
  // None is there: the loader's own words for the first place.
  void* late = dlopen(paths.front().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (late != nullptr)
    return late;
  *error = dlerror();
  for (size_t i = 1; i < paths.size(); i++) *error += (i == 1 ? "; nor in " : ", ") + paths[i];
  return nullptr;
}

std::vector<std::string> BPrivate::program_module_paths(const std::string& file)
{
  // The build folder is resolved because /proc/self/exe gives a path free of symbolic links, and
  // the two are compared as text.
  return module_paths(file, executable_folder(), CLV_MODULE_INSTALLED, real_path(CLV_MODULE_BUILD));
}

void* BPrivate::load_module(const std::string& file, std::string* error)
{
  return open_module(program_module_paths(file), error);
}
