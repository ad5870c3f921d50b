/*
 * Turns the executable's path and the locale environment variables into what a catalog lookup
 * needs: a text domain, plus ordered lists of languages and folders. Both lists are rebuilt on
 * each call and drop repeats, so a name keeps its earliest place. The shared catalog is filled
 * through the same overload that callers use for their own.
 */
#include "LocaleRoster.h"

#include <PathMapping.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Catalog.h"

namespace {

std::string ExecutablePath()
{
  // readlink adds no terminating zero, so the returned length sets the string's end; a failure
  // (-1) gives an empty path.
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (length <= 0)
    return std::string();
  return std::string(buffer, static_cast<size_t>(length));
}

void AddUnique(std::vector<std::string>* list, const std::string& item)
{
  if (item.empty())
    return;
  for (const std::string& present : *list)
    if (present == item)
      return;
  list->push_back(item);
}

// "de_DE.UTF-8@euro" gives de_DE.UTF-8@euro, de_DE@euro, de_DE, de@euro, de.
void AddVariants(std::vector<std::string>* list, const std::string& name)
{
  // These names, C.UTF-8 among them, ask for untranslated text and so add no language.
  if (name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0)
    return;
  std::string modifier;
  std::string base = name;
  if (size_t at = base.find('@'); at != std::string::npos) {
    modifier = base.substr(at);
    base.resize(at);
  }
  // Without a '.' or '_' substr keeps the whole text: plain "de" comes out three times and
  // AddUnique keeps one.
  std::string territory = base.substr(0, base.find('.'));
  std::string language = territory.substr(0, territory.find('_'));
  AddUnique(list, name);
  if (!modifier.empty())
    AddUnique(list, territory + modifier);
  AddUnique(list, territory);
  if (!modifier.empty())
    AddUnique(list, language + modifier);
  AddUnique(list, language);
}

}  // namespace

BLocaleRoster* BLocaleRoster::Default()
{
  static BLocaleRoster roster;
  return &roster;
}

BCatalog* BLocaleRoster::GetCatalog()
{
  static BCatalog catalog;
  static std::once_flag loaded;
  // The status is dropped, so a load that returns an error is not tried again here.
  std::call_once(loaded, [this] { GetCatalog(&catalog); });
  return &catalog;
}

status_t BLocaleRoster::GetCatalog(BCatalog* catalog) const
{
  if (catalog == nullptr)
    return B_BAD_VALUE;
  std::string domain = ProgramDomain();
  if (domain.empty())
    return catalog->SetTo(nullptr);
  return catalog->SetTo(domain.c_str());
}

std::string BLocaleRoster::ProgramDomain()
{
  return platform::LeafOf(ExecutablePath());
}

std::vector<std::string> BLocaleRoster::PreferredLanguages()
{
  std::vector<std::string> languages;
  if (const char* list = getenv("LANGUAGE"); list != nullptr) {
    std::string rest = list;
    size_t start = 0;
    // For "de:fr" (size 5) start goes 0, 3, 6 and the loop ends; AddVariants drops empty pieces.
    while (start <= rest.size()) {
      size_t end = rest.find(':', start);
      if (end == std::string::npos)
        end = rest.size();
      AddVariants(&languages, rest.substr(start, end - start));
      start = end + 1;
    }
  }
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv(variable);
    // The first non-empty variable decides even if it adds nothing: LC_ALL=C keeps LANG from being
    // read.
    if (value != nullptr && value[0] != '\0') {
      AddVariants(&languages, value);
      break;
    }
  }
  return languages;
}

std::vector<std::string> BLocaleRoster::CatalogFolders()
{
  std::vector<std::string> folders;
  AddUnique(&folders, platform::DataFolder() + "/locale");
  std::string executable = ExecutablePath();
  if (!executable.empty()) {
    std::string folder = platform::ParentOf(executable);
    AddUnique(&folders, folder + "/locale");
    if (platform::LeafOf(folder) == "bin")
      AddUnique(&folders, platform::ParentOf(folder) + "/share/locale");
  }
  AddUnique(&folders, "/usr/local/share/locale");
  AddUnique(&folders, "/usr/share/locale");
  return folders;
}
