/*
 * Finds the folder that holds the language dictionaries and lists the usable files in it. The
 * constructor tries the candidate folders in order and stops at the first that opens, leaving the
 * open directory, its path and the status behind for Scan. Scan then filters the entries by type,
 * name and a trial read, and flags those that fit the last language. Progress and failures are
 * printed to standard output.
 */
#include "LangFolder.h"

#include <Application.h>
#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <Path.h>
#include <RegularFile.h>
#include <Roster.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#ifndef CLV_DATADIR
// The build may define this itself; it must be a string literal, since InstalledFolder joins it to
// "/Dictionaries" at compile time.
#define CLV_DATADIR "/usr/local/share/calvoria"
#endif

namespace {

// Below an installation prefix.
const char* const kInstalledData = "/share/calvoria/Dictionaries";

}  // namespace

LangFolder::LangFolder(const char* programFolder, const char* dataFolder) : fStatus(B_NO_INIT)
{
  if (programFolder != nullptr && programFolder[0] != '\0') {
    BString base(programFolder);
    // Appending changes the string it is applied to, so each attempt works on a copy and base
    // stays as given.
    if (TryFolder(BString(base) << "/Dictionaries") == B_OK)
      return;
    if (TryFolder(BString(base) << "/Language/Dictionaries") == B_OK)
      return;
    // An installed program in <prefix>/bin finds the data of its own prefix, wherever the
    // tree was installed or moved to.
    BString installed = InstalledFolderFor(programFolder);
    // When the program's own prefix leads to the same folder as dataFolder, it is left to the last
    // attempt and not tried twice.
    bool isDataFolder = dataFolder != nullptr && installed == dataFolder;
    if (!installed.IsEmpty() && !isDataFolder && TryFolder(installed) == B_OK)
      return;
  }
  if (dataFolder != nullptr && dataFolder[0] != '\0')
    TryFolder(BString(dataFolder));
}

BString LangFolder::InstalledFolderFor(const char* programFolder)
{
  BPath folder(programFolder);
  BPath prefix;
  if (folder.InitCheck() != B_OK || folder.GetParent(&prefix) != B_OK)
    return BString();
  // A parent of "/" becomes an empty string, so "/bin" gives "/share/calvoria/Dictionaries"
  // without a doubled slash. "/usr/bin" gives "/usr/share/calvoria/Dictionaries".
  BString path(strcmp(prefix.Path(), "/") == 0 ? "" : prefix.Path());
  return path << kInstalledData;
}

// Each attempt overwrites fStatus and fPath, so after the constructor they describe the last
// folder tried, and the path is empty if that one failed.
status_t LangFolder::TryFolder(const BString& path)
{
  printf("KZLangMenu: '%s'\n", path.String());
  fStatus = fFolder.SetTo(path.String());
  if (fStatus != B_OK) {
    printf("oops: %ld \n", static_cast<long>(fStatus));
    fPath = "";
    return fStatus;
  }
  fPath = path;
  return B_OK;
}

const char* LangFolder::InstalledFolder()
{
  return CLV_DATADIR "/Dictionaries";
}

BString LangFolder::ProgramFolder()
{
  app_info info;
  if (be_app == nullptr || be_app->GetAppInfo(&info) != B_OK || info.ref.path() == nullptr)
    return BString();
  BPath path(info.ref.path());
  BPath folder;
  if (path.InitCheck() != B_OK || path.GetParent(&folder) != B_OK)
    return BString();
  return BString(folder.Path());
}

bool LangFolder::IsReadable(const BEntry& entry, const char* leaf)
{
  BPath path;
  status_t error = entry.GetPath(&path);
  // A dictionary that could not be loaded (a FIFO, a device, too large) is not offered.
  int fd = error == B_OK ? open_regular_file(path.Path(), kDictionaryFileLimit, &error) : -1;
  if (fd < 0) {
    printf("..ooops cant open\n");
    return false;
  }
  struct stat info;
  fstat(fd, &info);
  printf(": '%s'  %ld Bytes\n", leaf, static_cast<long>(info.st_size));
  // Only whether anything can be read matters here; the contents are loaded on choice.
  char probe[64];
  // An empty file reads as 0 bytes and is turned down like a read error. The descriptor is closed
  // before the result is judged, so both outcomes release it.
  ssize_t got = read(fd, probe, sizeof(probe));
  close(fd);
  if (got <= 0) {
    printf(" can't read %d ", static_cast<int>(got));
    return false;
  }
  return true;
}

std::vector<LangFolder::Dictionary> LangFolder::Scan(const char* appName, const char* lastLanguage)
{
  std::vector<Dictionary> found;
  if (fStatus != B_OK)
    return found;
  BString prefix(appName != nullptr ? appName : "");
  const char* last = lastLanguage != nullptr ? lastLanguage : "";
  // A former scan leaves the directory at its end; without rewinding, a second one would find
  // nothing.
  fFolder.Rewind();
  BEntry entry;
  while (fFolder.GetNextEntry(&entry) == B_OK) {
    BNode node;
    if (node.SetTo(&entry) != B_OK || !node.IsFile())
      continue;
    BPath path;
    if (entry.GetPath(&path) != B_OK || path.Leaf() == nullptr)
      continue;
    BString leaf(path.Leaf());
    // Position 0 means the name begins with the prefix; a match further along doesn't count.
    if (leaf.IFindFirst(prefix.String()) != 0)
      continue;
    if (!IsReadable(entry, leaf.String()))
      continue;
    BString full(path.Path());
    // An empty code would be found in every path and mark them all.
    bool selected = last[0] != '\0' && full.FindFirst(last) >= 0;
    // Entries are flagged independently, so a caller must be ready for several selected ones, or
    // none.
    found.push_back(Dictionary{leaf, full, selected});
  }
  return found;
}
