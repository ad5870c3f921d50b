#include "LanguageNames.h"

#include <cstring>

namespace {

struct Language {
  const char* code;
  const char* name;
};

// Searched in this order: the first code found wins, not the first in the file name.
const Language kLanguages[] = {
    {".arAR", "Argentina"},
    {".nlBE", "Belgisch"},
    {".bgBG", "Bulgaria"},
    {".deDE", "Deutsch"},
    {".enUK", "English (UK)"},
    {".enUS", "English (US)"},
    {".esES", "Espa\xc3\xb1ol"},
    {".etEE", "Estonia"},
    {".fiFI", "Finnish"},
    {".frFR",
     "Fran\xc3\xa7"
     "ais"},
    {".itIT", "Italian"},
    {".jaJP", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"},
    {".huHU", "Magyar"},
    {".nlNL", "Nederlands"},
    {".noNO", "Norsk"},
    {".plPL", "Polish"},
    {".ptPT", "Portugu\xc3\xaas"},
    {".ruRU", "Russian"},
    {".svSE", "Svenska"},
    {".trTR", "Tuerk\xc3\xa7"},
};

// Copies text into name, cut at a character boundary when it does not fit.
void CopyName(const char* text, char* name)
{
  size_t length = strnlen(text, kLanguageNameLength);
  if (length >= kLanguageNameLength) {
    length = kLanguageNameLength - 1;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) length--;
  }
  memcpy(name, text, length);
  name[length] = '\0';
}

}  // namespace

void LanguageNameFor(const char* fileName, char* name)
{
  if (name == nullptr)
    return;
  if (fileName == nullptr || fileName[0] == '\0') {
    name[0] = '\0';
    return;
  }
  for (const Language& language : kLanguages) {
    if (strstr(fileName + 1, language.code) != nullptr) {
      CopyName(language.name, name);
      return;
    }
  }
  CopyName(fileName, name);
}
