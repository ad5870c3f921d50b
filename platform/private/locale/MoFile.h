#pragma once

#include <SupportDefs.h>

#include <string>
#include <unordered_map>

// Reads the binary catalogs of GNU gettext (.mo, either byte order). Every offset and length is
// checked against the buffer; a damaged file is B_BAD_DATA. Plural entries keep their first
// form; the header entry (empty original) is left out.
namespace platform {

class MoFile {
 public:
  static status_t Parse(const std::string& bytes, std::unordered_map<std::string, std::string>* strings);
  static status_t Load(const char* path, std::unordered_map<std::string, std::string>* strings);
};

}  // namespace platform
