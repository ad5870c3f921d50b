#pragma once

#include <string>

// The one place where the programs' fixed paths meet the Linux desktop:
//   "/boot/home/config/settings[/...]" -> $XDG_CONFIG_HOME[/...]  (default $HOME/.config)
//   "/boot/home[/...]"                 -> $HOME[/...]
//   "/Ram[/...]"                       -> $XDG_RUNTIME_DIR[/...]  (else /dev/shm)
// Every other path is returned unchanged. The environment is read on each call, so a process
// (or a test) that changes HOME sees the new folders at once.
namespace platform {

std::string MapPath(const char* path);

// MapPath, then made absolute against the working folder, with ".", ".." and doubled slashes
// folded lexically ("/a/b/../c" is "/a/c", ".." above "/" stays at "/"). Empty for null or "".
std::string ResolvePath(const char* path);

// The last element of an absolute path ("" for "/") and the folder above it ("/" for "/x").
std::string LeafOf(const std::string& path);
std::string ParentOf(const std::string& path);

std::string HomeFolder();     // $HOME, else the password database's home, else "/"
std::string ConfigFolder();   // $XDG_CONFIG_HOME, else $HOME/.config
std::string DataFolder();     // $XDG_DATA_HOME, else $HOME/.local/share
std::string CacheFolder();    // $XDG_CACHE_HOME, else $HOME/.cache
std::string RuntimeFolder();  // $XDG_RUNTIME_DIR, else /dev/shm

}  // namespace platform
