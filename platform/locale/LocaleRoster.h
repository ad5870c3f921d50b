#pragma once

#include <SupportDefs.h>

#include <string>
#include <vector>

class BCatalog;

// Finds the running program's catalog. Its text domain is the program's file name; catalogs
// are looked for as LANG/LC_MESSAGES/DOMAIN.mo in, in this order:
//   $XDG_DATA_HOME/locale (default $HOME/.local/share/locale),
//   the folder "locale" beside the executable,
//   <prefix>/share/locale for an executable in <prefix>/bin, then /usr/local and /usr.
// The languages come from LANGUAGE (a colon-separated list), then the first set of LC_ALL,
// LC_MESSAGES and LANG; "de_DE.UTF-8@euro" tries de_DE@euro, de_DE, de@euro and de.
class BLocaleRoster {
 public:
  static BLocaleRoster* Default();

  // The program's own catalog, loaded on first use and kept for the program's life.
  BCatalog* GetCatalog();
  // Loads the program's catalog afresh into catalog (for the current environment).
  status_t GetCatalog(BCatalog* catalog) const;

  // The text domain of the running program (its executable's file name).
  static std::string ProgramDomain();
  static std::vector<std::string> PreferredLanguages();
  static std::vector<std::string> CatalogFolders();

 private:
  BLocaleRoster() = default;
};
