#pragma once

// The program's own modules: parts that bring large libraries (SDL for Wayland, libical with
// ICU) are shared objects loaded on their first use, so that a start that does not need them
// never maps those libraries. They are found beside the executable, in the installed tree
// relative to it, or in the build tree the executable was built in; never through the
// environment or the current folder.

#include <string>
#include <vector>

namespace BPrivate {

// Where FILE is looked for, best first. `installed` is the installed modules' folder, relative
// to the executable's folder or absolute; `buildFolder` the build tree's top, used only for an
// executable inside it.
std::vector<std::string> module_paths(const std::string& file, const std::string& executableFolder,
                                      const std::string& installed, const std::string& buildFolder);

// Opens the first of `paths` that exists (RTLD_NOW | RTLD_LOCAL), null with the loader's reason;
// when none exists, the reason names where it was looked for.
void* open_module(const std::vector<std::string>& paths, std::string* error);

// Where this program looks for its module FILE.
std::vector<std::string> program_module_paths(const std::string& file);
// The two above for this program's module FILE. Callers keep what they loaded: a module is
// never unloaded.
void* load_module(const std::string& file, std::string* error);

}  // namespace BPrivate
