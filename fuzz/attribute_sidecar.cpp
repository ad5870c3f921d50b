// The attribute sidecar file is read from disk, where anything may have written it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "storage/Sidecar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<platform::Sidecar::Entry> entries;
  if (platform::Sidecar::Parse(bytes, &entries) == B_OK) {
    // What parses must format back to the same bytes.
    if (platform::Sidecar::Format(entries) != bytes)
      __builtin_trap();
  }
  return 0;
}
