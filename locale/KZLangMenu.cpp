/*
 * Builds a menu of the dictionaries found for a program and passes the user's choice on to the
 * shared KZLabel. The constructor scans the folder, marks the last language, and on a first start
 * marks the one that fits the environment. Each entry carries a message with its index and path;
 * SetLangFile takes such a message, broadcasts it, loads the file and moves the mark. The label
 * tables have to be mirrored before a file is loaded, since loading writes into them.
 */
#include "KZLangMenu.h"

#include <LocaleRoster.h>
#include <MenuItem.h>
#include <Message.h>
#include <Roster.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DictionaryChoice.h"
#include "KZLabel.h"
#include "LangFolder.h"
#include "LanguageNames.h"

namespace {

// SetLangFile reads these fields back, and the broadcast carries them to other programs, so a
// changed name has to change for every receiver too.
const char* const kMenuItemField = "_MenuItem";
const char* const kPathField = "_LangFilePath";

BMessage* SelectionMessage(int32 index, const char* path)
{
  BMessage* message = new BMessage(KZLangMenu::kLanguageSelected);
  message->AddInt32(kMenuItemField, index);
  message->AddString(kPathField, path);
  return message;
}

}  // namespace

KZLangMenu::KZLangMenu(const char* title, const char* name, const char* programFolder)
    : BMenu(title, B_ITEMS_IN_COLUMN),
      appName(name != nullptr ? name : ""),
      labelDictionary(nullptr),
      itemCount(0),
      markedItem(-1),
      fProgramFolder(programFolder != nullptr ? BString(programFolder) : LangFolder::ProgramFolder())
{
  // Shared with the rest of the program and not owned by the menu, whose destructor leaves it
  // alone.
  labelDictionary = KZLabel::getKZLabel(appName.String());
  if (labelDictionary != nullptr)
    lastLanguage = labelDictionary->GetLastLanguage();
  ScanFolder();
  // Has to be set before MarkEnvironmentLanguage, which loops up to itemCount. The separator and
  // the default entry are included.
  itemCount = CountItems();
  if (lastLanguage == KZLabel::kNeverChosen)
    MarkEnvironmentLanguage();
}

KZLangMenu::~KZLangMenu() = default;

// LanguageNameFor is told no size, so name needs as much room as the buffer of kLanguageNameLength
// that ScanFolder passes.
void KZLangMenu::GetNameFor(const char* fileName, char* name)
{
  if (name == nullptr) {
    printf(" oops no INTO-ADR \n");
    return;
  }
  LanguageNameFor(fileName, name);
}

void KZLangMenu::ScanFolder()
{
  printf("KZLangMenu::ScanFolder()\n");
  itemCount = 0;
  markedItem = -1;
  LangFolder folder(fProgramFolder.String());
  int32 index = 0;
  for (const LangFolder::Dictionary& dictionary : folder.Scan(appName.String(), lastLanguage.String())) {
    char name[kLanguageNameLength];
    GetNameFor(dictionary.leaf.String(), name);
    BMenuItem* item = new BMenuItem(name, SelectionMessage(index, dictionary.path.String()));
    AddItem(item);
    if (dictionary.lastSelected) {
      printf("  = last selected !\n");
      item->SetMarked(true);
      // The number in the message equals the item's place in the menu, which SetLangFile relies on
      // when it moves the mark.
      markedItem = index;
      selectedFile = dictionary.path;
    }
    index++;
  }
  printf(" back %ld \n", static_cast<long>(index));
  if (index == 0)
    return;
  // With three dictionaries at 0 to 2, the separator is item 3 and the default entry item 4.
  // Without dictionaries the menu stays empty and markedItem stays -1.
  AddSeparatorItem();
  // The separator counts as an item: "-default" is item index + 1.
  BMenuItem* fallback = new BMenuItem(kDefaultItem, SelectionMessage(index + 1, kNoFile));
  AddItem(fallback);
  if (markedItem < 0) {
    fallback->SetMarked(true);
    markedItem = index + 1;
  }
}

// A first start: the dictionary of the user's language is marked and selected, so the program
// loads it (which stores it) as if it had been chosen here.
void KZLangMenu::MarkEnvironmentLanguage()
{
  std::vector<std::string> codes;
  std::vector<BMenuItem*> items;
  for (int32 index = 0; index < itemCount; index++) {
    BMenuItem* item = ItemAt(index);
    const char* path = nullptr;
    // Leaves out the separator, which has no message, and the default entry, which names no
    // dictionary.
    if (item == nullptr || item->Message() == nullptr ||
        item->Message()->FindString(kPathField, &path) != B_OK || strcmp(path, kNoFile) == 0)
      continue;
    const char* dot = strrchr(path, '.');
    // Both vectors grow together, so the index that BestDictionary returns for codes also finds
    // the menu item.
    codes.push_back(dot != nullptr ? dot + 1 : path);
    items.push_back(item);
  }
  int best = BestDictionary(codes, BLocaleRoster::PreferredLanguages());
  // Nothing fits, so the mark that ScanFolder set on the default entry stays.
  if (best < 0)
    return;
  for (int32 index = 0; index < itemCount; index++) {
    // Goes over every item so that the default entry loses its mark and just one stays marked.
    if (BMenuItem* item = ItemAt(index))
      item->SetMarked(item == items[best]);
  }
  markedItem = IndexOf(items[best]);
  selectedFile = items[best]->Message()->GetString(kPathField, "");
  printf("  = the environment's language: %s\n", codes[best].c_str());
}

void KZLangMenu::MirrorThisList(const char* const* table)
{
  if (labelDictionary == nullptr) {
    printf(" KZLabel-Class not installed \n");
    return;
  }
  labelDictionary->MirrorList(table);
}

void KZLangMenu::MirrorAddThisList(const char* const* table)
{
  if (labelDictionary == nullptr) {
    printf(" KZLabel-Class not installed \n");
    return;
  }
  labelDictionary->AddToMirrorList(table);
}

void KZLangMenu::LoadLangFile(const char* path)
{
  if (labelDictionary == nullptr) {
    printf(" KZLabel-Class not installed \n");
    return;
  }
  labelDictionary->LoadLangFile(path);
}

void KZLangMenu::SetLangFile(BMessage* message)
{
  if (message == nullptr)
    return;
  // Every running program hears of the choice; the client shows the new language code.
  be_roster->Broadcast(message);
  // The path is loaded before the index is looked up, so a message without an index still changes
  // the language but leaves the marks alone.
  const char* path = nullptr;
  if (message->FindString(kPathField, &path) == B_OK)
    LoadLangFile(path);
  else
    printf("KZLangMenu::SetLangFile: _LangFilePath nf.\n");
  int32 chosen = 0;
  if (message->FindInt32(kMenuItemField, &chosen) != B_OK) {
    printf("KZLangMenu::SetLangFile: _MenuItem nf.\n");
    return;
  }
  for (int32 index = 0; index < itemCount; index++) {
    BMenuItem* item = ItemAt(index);
    if (item == nullptr)
      continue;
    // Clears each item in turn and marks the chosen one again, so the former choice needs no
    // separate lookup.
    item->SetMarked(false);
    if (index == chosen) {
      item->SetMarked(true);
      markedItem = index;
      printf(" Mark Item nr: %ld\n", static_cast<long>(index));
    }
  }
}
