/*
 * Keeps a program's label texts in a list that a dictionary file can overwrite, and looks them up
 * by number. MirrorList and AddToMirrorList copy default tables into mirrorList; LoadLangFile then
 * lets LangFileReader put a file's texts into it, and getLabel answers from the result. Calling
 * MirrorList again frees the replaced texts, so a load has to come after it. The chosen language
 * code is stored through AskStrSetting and read back by the constructor.
 */
#include "KZLabel.h"

#include <Catalog.h>
#include <FindDirectory.h>
#include <InterfaceDefs.h>
#include <LocaleRoster.h>
#include <Path.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Labels.h"
#include "LangFileReader.h"
#include "LocaleSetting.h"

namespace {

constexpr uint32 kCommandKey = 0x02;
constexpr uint32 kControlKey = 0x04;
constexpr uint32 kOptionKey = 0x40;

// The whole file, or an empty buffer when it is not a regular file or cannot be read.
bool ReadWholeFile(const char* path, std::vector<char>& data)
{
  struct stat info;
  // Stays 0 for a folder or a device, so nothing is read from one even if it opens, and the caller
  // gets true with an empty buffer.
  off_t size = 0;
  if (stat(path, &info) == 0 && S_ISREG(info.st_mode)) {
    size = info.st_size;
    printf(" %ld Bytes | ", static_cast<long>(size));
  }
  FILE* file = fopen(path, "rb");
  if (file == nullptr)
    return false;
  data.resize(static_cast<size_t>(size));
  size_t got = size > 0 ? fread(data.data(), 1, data.size(), file) : 0;
  // A file that shrank since stat gives fewer bytes than asked for; the cut drops the unread rest.
  data.resize(got);
  fclose(file);
  return true;
}

}  // namespace

KZLabel* KZLabel::labelZgr = nullptr;

KZLabel::KZLabel(const char* name, Variant variant)
    : appName(name != nullptr ? name : ""),
      lastLanguage(kNeverChosen),
      mirrorList(20),
      maxLabel(0),
      replacedCount(0),
      langFile("notset"),
      haikuLocale(false),
      fVariant(variant),
      fModifierSource(nullptr)
{
  strcpy(notFound, "-nf-");
  lastLanguage = AskStrSetting(appName.String(), kNeverChosen, false);
  printf("\nBUILD-KZLabel-DONE\n");
}

KZLabel::~KZLabel()
{
  ClearMirrorList();
  printf("DESTROY-KZLabel done\n");
  // An object built directly, outside getKZLabel, must not clear the pointer to the shared one.
  if (labelZgr == this)
    labelZgr = nullptr;
}

KZLabel::Variant KZLabel::VariantFor(const char* name)
{
  return name != nullptr && strcmp(name, eLabel[0]) == 0 ? kMainProgram : kClient;
}

KZLabel* KZLabel::getKZLabel(const char* name)
{
  return getKZLabel(name, VariantFor(name));
}

KZLabel* KZLabel::getKZLabel(const char* name, Variant variant)
{
  // Only the call that creates the object uses name and variant; later calls get the existing
  // object whatever they pass.
  if (labelZgr == nullptr)
    labelZgr = new KZLabel(name, variant);
  return labelZgr;
}

void KZLabel::ClearMirrorList()
{
  // The items are strdup copies, and BList frees just its own array of pointers. A text that
  // getLabel took from the list is invalid after this.
  for (int32 index = 0; index < mirrorList.CountItems(); index++) free(mirrorList.ItemAt(index));
  mirrorList.MakeEmpty();
}

void KZLabel::DeleteMe()
{
  ClearMirrorList();
  langFile = "";
  appName = "";
  // The destructor resets labelZgr, so a later getKZLabel builds a new object. When this is the
  // shared object, no member may be used past this line.
  delete labelZgr;
  printf("DESTROY-KZLabel::DeleteMe done\n");
}

void KZLabel::AppendCopies(const char* const* table)
{
  for (int32 index = 0; table != nullptr && table[index] != nullptr; index++) {
    char* copy = strdup(table[index]);
    if (copy != nullptr)
      mirrorList.AddItem(copy);
  }
}

int32 KZLabel::MirrorList(const char* const* table)
{
  printf("KZLabel::MirrorList\n");
  int32 count = 0;
  while (table != nullptr && table[count] != nullptr) count++;
  // The highest valid number, not the count: three labels give 2, and an empty or null table gives
  // -1, which makes getLabel refuse every number.
  maxLabel = count - 1;
  ClearMirrorList();
  AppendCopies(table);
  replacedCount = 0;
  printf("MirrorList has %ld items\n", static_cast<long>(count - 1));
  return count;
}

int32 KZLabel::AddToMirrorList(const char* const* table)
{
  printf("KZLabel::AddToMirrorList\n");
  int32 before = mirrorList.CountItems();
  AppendCopies(table);
  // Taken from the list itself, so numbering runs on: two labels added to three make maxLabel 4,
  // and the first new one is number 3.
  maxLabel = mirrorList.CountItems() - 1;
  printf("Add %ld items to mirrorList\n", static_cast<long>(mirrorList.CountItems() - before));
  printf("KZLabel::mirrorList items: %ld\n", static_cast<long>(mirrorList.CountItems()));
  return mirrorList.CountItems() - before;
}

const char* KZLabel::getLabel(const char* const* /*table*/, int number)
{
  // Everything below zero or past the list answers the not-found text; the list never holds
  // more than maxLabel + 1 entries, but a failed copy may leave it shorter.
  if (number < 0 || number > maxLabel || number >= mirrorList.CountItems())
    return notFound;
  // Numbers from kLabelCount up, such as those of an added table, have no entry in eLabel and are
  // answered from the list even in catalog mode.
  if (haikuLocale && fVariant == kMainProgram && number <= kLabelCount - 1) {
    const char* answer =
        BLocaleRoster::Default()->GetCatalog()->GetString(eLabel[number], kCatalogContext, nullptr);
    printf(" + %s\n", answer);
    return answer;
  }
  return static_cast<const char*>(mirrorList.ItemAt(number));
}

void KZLabel::listLabel(const char* const* table)
{
  for (int32 index = 0; table != nullptr && table[index] != nullptr; index++) printf("[%s]", table[index]);
  printf("\n");
}

void KZLabel::LoadLangFile(const char* path)
{
  if (path == nullptr)
    path = "";
  printf("KZLabel::LoadLangFile\n");
  printf(" -'%s'-\n", path);
  printf(" strcmp  [HAIKU-Locale] %d \n", strcmp(path, kCatalogPath));
  if (fVariant == kMainProgram)
    haikuLocale = strcmp(path, kCatalogPath) == 0;
  langFile = path;
  replacedCount = 0;

  std::vector<char> data;
  // The catalog name is tried as a file too. When it cannot be opened, "_non" is stored as the
  // setting, while lastLanguage and the labels stay as they were.
  if (!ReadWholeFile(path, data)) {
    printf("..oops cant open - reset\n");
    AskStrSetting(appName.String(), "_non", true);
  } else if (data.empty()) {
    printf(" read error %d ", 0);
  } else {
    LangFileReader reader(data.data(), data.size());
    replacedCount = reader.ApplyTo(mirrorList);
    printf(" ..(replaced: %ld )..done\n\n", static_cast<long>(replacedCount));
    // The code is what follows the last full stop, "deDE" for "Name.deDE"; a path without one is
    // passed on whole.
    const char* stop = strrchr(path, '.');
    char code[kLanguageCodeLength + 1];
    CutLanguageCode(stop != nullptr ? stop + 1 : path, code);
    lastLanguage = code;
    AskStrSetting(appName.String(), code, true);
  }
  // Comes after the load, so that an export shows the replaced labels and is named after the new
  // language.
  if (fVariant == kMainProgram)
    CheckExportKeys();
}

void KZLabel::CheckExportKeys()
{
  uint32 held = 0;
  key_info keys;
  // A source that was set replaces the display's key state completely. If neither gives an answer,
  // held stays 0 and nothing is exported.
  if (fModifierSource != nullptr)
    held = fModifierSource();
  else if (get_key_info(&keys) == B_OK)
    held = keys.modifiers;
  static const struct {
    uint32 key;
    const char* name;
  } kKeys[] = {
      {kCommandKey, "[B_COMMAND_KEY]"}, {kOptionKey, "[B_OPTION_KEY]"}, {kControlKey, "[B_CONTROL_KEY]"}};
  int count = 0;
  // One key is enough: 0x44 holds Option and Control and counts 2, while other bits, such as 0x01,
  // count nothing.
  for (const auto& key : kKeys) count += (held & key.key) != 0 ? 1 : 0;
  printf("\nmod: %ld  kstates: %d ", static_cast<long>(held), count);
  for (const auto& key : kKeys) {
    if ((held & key.key) != 0)
      printf("%s", key.name);
  }
  if (count > 0)
    ExpMissingDbStr();
  printf("\n");
}

BString KZLabel::MissingFilePath() const
{
  BPath home;
  if (find_directory(B_USER_DIRECTORY, &home) != B_OK)
    return BString();
  BString path(home.Path());
  // The code comes from a file name; a slash in it must not lead the file elsewhere.
  BString code(lastLanguage);
  code.ReplaceAll('/', '_');
  path << "/" << appName << "_" << code << "_Missing.txt";
  return path;
}

void KZLabel::ExpMissingDbStr()
{
  // Checked here as well as in LoadLangFile, because this method is public and can be called
  // directly.
  if (fVariant != kMainProgram)
    return;
  printf("\n - ExpMissingDbStr -\n");
  // Empty when there is no home folder; fopen then fails and the method ends below. An earlier
  // export of the same language is overwritten.
  BString path = MissingFilePath();
  FILE* file = fopen(path.String(), "w");
  if (file == nullptr) {
    printf("..can't open \n");
    return;
  }
  fputs("# - - - missing in: ", file);
  fprintf(file, "\n# - - - '%s' ", langFile.String());
  if (mirrorList.CountItems() > 0)
    fputs("\n# - - - all direct Labels: \n", file);
  // Writes each label as it stands now, replaced or not, in list order.
  for (int32 index = 0; index < mirrorList.CountItems(); index++)
    fprintf(file, "\"%s\"\n", static_cast<const char*>(mirrorList.ItemAt(index)));
  fclose(file);
  printf(" - written: '%s'\n", path.String());
}
