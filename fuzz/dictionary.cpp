// The dictionary loader on arbitrary file contents: lines cut at the line buffer, quotes in any
// number and place, zero bytes, labels that a dictionary changed being matched again.
#include <List.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Labels.h"
#include "LangFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  BList texts(20);
  for (int number = 0; eLabel[number] != nullptr; number++) texts.AddItem(strdup(eLabel[number]));

  LangFileReader reader(reinterpret_cast<const char*>(data), size);
  int32 replaced = reader.ApplyTo(texts);
  if (replaced < 0 || texts.CountItems() != kLabelCount)
    abort();

  // A second pass works on the texts the first one left, as a later load would.
  LangFileReader again(reinterpret_cast<const char*>(data), size);
  again.ApplyTo(texts);

  for (int32 index = 0; index < texts.CountItems(); index++) {
    const char* text = static_cast<const char*>(texts.ItemAt(index));
    if (text == nullptr || strlen(text) >= LangFileReader::kMaxLine)
      abort();
    free(texts.ItemAt(index));
  }
  return 0;
}
