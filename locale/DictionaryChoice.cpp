/*
 * Splits dictionary codes and locale names into the same pair of language and country, so that the
 * two can be compared directly. BestDictionary takes the wanted languages in order and finishes
 * with one before it tries the next. An empty language marks an entry that is passed over.
 */
#include "DictionaryChoice.h"

#include <cctype>
#include <utility>

namespace {

struct Code {
  std::string language;
  std::string country;
};

std::string Lower(std::string text)
{
  // The cast keeps a byte above 127 from reaching tolower as a negative number, which it does not
  // accept.
  for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Upper(std::string text)
{
  for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return text;
}

// A dictionary's code; empty parts for one that is no language and country.
Code FromDictionary(const std::string& code)
{
  auto is = [&](size_t i, int (*test)(int)) { return test(static_cast<unsigned char>(code[i])) != 0; };
  if (code.size() != 4 || !is(0, islower) || !is(1, islower) || !is(2, isupper) || !is(3, isupper))
    return {};
  return {code.substr(0, 2), code.substr(2)};
}

// A locale name "de_AT.UTF-8@euro" as language "de" and country "AT" (country empty for "de").
Code FromLocale(const std::string& name)
{
  std::string base = name.substr(0, name.find_first_of(".@"));
  size_t underscore = base.find('_');
  std::string country = underscore == std::string::npos ? "" : Upper(base.substr(underscore + 1));
  return {Lower(base.substr(0, underscore)), country == "GB" ? "UK" : country};
}

}  // namespace

int BestDictionary(const std::vector<std::string>& codes, const std::vector<std::string>& languages)
{
  for (const std::string& name : languages) {
    Code wanted = FromLocale(name);
    if (wanted.language.empty())
      continue;
    auto rank = [&](size_t i) {
      // False sorts before true, so for de_AT deDE as (false, "deDE") beats deCH as (true,
      // "deCH").
      return std::make_pair(FromDictionary(codes[i]).country != Upper(wanted.language), codes[i]);
    };
    int other = -1;
    for (size_t i = 0; i < codes.size(); i++) {
      Code code = FromDictionary(codes[i]);
      if (code.language.empty() || code.language != wanted.language)
        continue;
      // A bare "de" has an empty country, which no accepted code has, so rank decides.
      if (code.country == wanted.country)
        return static_cast<int>(i);
      if (other < 0 || rank(i) < rank(static_cast<size_t>(other)))
        other = static_cast<int>(i);
    }
    if (other >= 0)
      return other;
  }
  return -1;
}
