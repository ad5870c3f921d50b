// Arbitrary bytes as a flattened message: Unflatten must refuse or accept without reading out of
// bounds, and whatever it accepts must be written back to the very same bytes.
#include <Message.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Reads every field the way a receiver would, nested messages included.
void Walk(const BMessage& message, int depth)
{
  const char* name;
  type_code type;
  int32 count;
  for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++) {
    for (int32 j = 0; j < count; j++) {
      const void* data;
      ssize_t size;
      if (message.FindData(name, type, j, &data, &size) != B_OK || size < 0)
        abort();
      if (type == B_MESSAGE_TYPE) {
        BMessage nested;
        if (message.FindMessage(name, j, &nested) != B_OK)
          abort();  // accepted once, a nested message must read back
        Walk(nested, depth + 1);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // PrintToStream writes to standard output; keep the fuzzer's output readable.
  if (freopen("/dev/null", "w", stdout) == nullptr)
    abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  BMessage message('KEEP');
  const char* bytes = reinterpret_cast<const char*>(data);
  if (message.Unflatten(bytes, static_cast<ssize_t>(size)) != B_OK) {
    if (message.what != 'KEEP' || !message.IsEmpty())
      abort();  // a refused buffer leaves the message alone
    return 0;
  }
  std::string again;
  if (message.Flatten(&again) != B_OK || message.FlattenedSize() != static_cast<ssize_t>(again.size()))
    abort();
  if (again.size() != size || memcmp(again.data(), data, size) != 0)
    abort();
  BMessage copy;
  if (copy.Unflatten(again.data(), static_cast<ssize_t>(again.size())) != B_OK || !copy.IsEqualTo(message))
    abort();
  Walk(message, 0);
  message.PrintToStream();
  return 0;
}
