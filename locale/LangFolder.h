#pragma once

#include <Directory.h>
#include <String.h>

#include <vector>

// The folder with a program's language dictionaries, and the dictionaries in it that the
// language menu offers.
//
// The folder is "Dictionaries" beside the program's executable, else "Language/Dictionaries"
// there, else the data folder of the prefix the program is installed in (<prefix>/bin ->
// <prefix>/share/calvoria/Dictionaries), else the data folder the build was configured for. A dictionary is a
// regular, non-empty, readable file whose name begins with the program's name in any case: "Calvoria.deDE",
// "calvoria.frFR".
class LangFolder {
 public:
  struct Dictionary {
    BString leaf;  // the file name
    BString path;  // the full path
    bool lastSelected;
  };

  // programFolder may be empty when the executable cannot be found; dataFolder is tried last.
  LangFolder(const char* programFolder, const char* dataFolder = InstalledFolder());

  status_t InitCheck() const { return fStatus; }
  const char* Path() const { return fPath.String(); }

  // The dictionaries of appName in the folder's own order. One whose full path contains
  // lastLanguage (same case) is the last selected; an empty lastLanguage selects none.
  std::vector<Dictionary> Scan(const char* appName, const char* lastLanguage);

  // The folder of the running program's executable (its application's info); empty when
  // there is no application object or its executable is unknown.
  static BString ProgramFolder();
  // Where an installation puts the dictionaries.
  static const char* InstalledFolder();
  // The same for a program installed in programFolder (<prefix>/bin); empty for "/".
  static BString InstalledFolderFor(const char* programFolder);

 private:
  status_t TryFolder(const BString& path);
  static bool IsReadable(const BEntry& entry, const char* leaf);

  BDirectory fFolder;
  BString fPath;
  status_t fStatus;
};
