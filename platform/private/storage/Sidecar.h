#pragma once

#include <SupportDefs.h>

#include <string>
#include <utility>
#include <vector>

// The attribute sidecar file of one node: "CLVATTR1", then per attribute a little-endian uint32
// name length, the name, a little-endian uint32 value length and the value (type code and data).
// Parsing checks every length against the file's size; a damaged file is B_BAD_DATA.
namespace platform {

class Sidecar {
 public:
  using Entry = std::pair<std::string, std::string>;  // name, value

  static status_t Parse(const std::string& bytes, std::vector<Entry>* entries);
  static std::string Format(const std::vector<Entry>& entries);

  // A missing file is an empty list.
  static status_t Load(const std::string& path, std::vector<Entry>* entries);
  // Writes a temporary beside path and renames it over path, so readers never see half a file;
  // an empty list removes the file.
  static status_t Save(const std::string& path, const std::vector<Entry>& entries);
};

}  // namespace platform
