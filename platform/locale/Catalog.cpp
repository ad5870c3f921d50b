/*
 * Finds and loads a gettext catalog and answers text lookups from it. SetTo walks the languages in
 * order, asks FindCatalog for a file and hands it to SetToFile, which fills the string map that
 * GetString reads. Lookups fall back to the caller's own text.
 */
#include "Catalog.h"

#include <sys/stat.h>

#include "LocaleRoster.h"
#include "locale/MoFile.h"

namespace {

// Where a catalog of domain for language would be, the first existing one or "".
std::string FindCatalog(const std::string& domain, const std::string& language)
{
  for (const std::string& folder : BLocaleRoster::CatalogFolders()) {
    std::string path = folder + "/" + language + "/LC_MESSAGES/" + domain + ".mo";
    struct stat st;
    // A directory or other non-regular file of that name is passed over, and the next folder is
    // tried.
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      return path;
  }
  return std::string();
}

}  // namespace

BCatalog::BCatalog() : fStatus(B_NO_INIT) {}

BCatalog::BCatalog(const char* domain, const char* language) : fStatus(B_NO_INIT)
{
  SetTo(domain, language);
}

BCatalog::~BCatalog() = default;

status_t BCatalog::SetTo(const char* domain, const char* language)
{
  fStrings.clear();
  fLanguage.clear();
  if (domain == nullptr || domain[0] == '\0')
    return fStatus = B_BAD_VALUE;
  std::vector<std::string> languages;
  if (language != nullptr)
    languages.push_back(language);
  else
    languages = BLocaleRoster::PreferredLanguages();
  for (const std::string& candidate : languages) {
    std::string path = FindCatalog(domain, candidate);
    if (path.empty())
      continue;
    // A file that fails to load doesn't end the search; the next language gets its turn.
    if (SetToFile(path.c_str()) == B_OK) {
      // Set only after loading, because SetToFile clears the language.
      fLanguage = candidate;
      return fStatus;
    }
  }
  return fStatus = B_ENTRY_NOT_FOUND;
}

status_t BCatalog::SetToFile(const char* path)
{
  fLanguage.clear();
  if (path == nullptr)
    return fStatus = B_BAD_VALUE;
  fStatus = platform::MoFile::Load(path, &fStrings);
  if (fStatus != B_OK)
    fStrings.clear();
  return fStatus;
}

// A found translation points into the map, so loading another catalog invalidates it.
const char* BCatalog::GetString(const char* string, const char* context, const char*) const
{
  if (string == nullptr || fStrings.empty())
    return string;
  std::string key =
      context != nullptr && context[0] != '\0' ? std::string(context) + '\004' + string : std::string(string);
  auto found = fStrings.find(key);
  // An empty translation counts as untranslated, so the original text is shown instead of a blank.
  if (found == fStrings.end() || found->second.empty())
    return string;
  return found->second.c_str();
}
