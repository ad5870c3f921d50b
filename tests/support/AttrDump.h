#pragma once

#include <map>
#include <string>

// The extended attributes of a file as another tool sees them: runs `getfattr -d -m - -e hex`
// and answers name -> value bytes (names as getfattr prints them, e.g. "user.window_tab").
// Empty when the file has none or getfattr is missing.
std::map<std::string, std::string> GetFattr(const std::string& path);

// The value of a typed attribute of the platform (name without "user."): its four type-code
// bytes as text ("BOOL") and the data after them. False when the attribute is missing.
bool TypedAttr(const std::map<std::string, std::string>& attrs, const std::string& name,
               std::string& typeCode, std::string& data);

// Sets attribute name (with "user.") to the given bytes with `setfattr`, as a user would by hand.
bool SetFattr(const std::string& path, const std::string& name, const std::string& bytes);
