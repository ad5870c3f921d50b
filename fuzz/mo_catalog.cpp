// Message catalogs come from folders the user (or any package) can write.
#include <cstddef>
#include <cstdint>
#include <string>

#include "locale/MoFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::unordered_map<std::string, std::string> strings;
  platform::MoFile::Parse(bytes, &strings);
  return 0;
}
