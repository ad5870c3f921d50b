#pragma once

#include <Menu.h>
#include <String.h>

class BMessage;
class KZLabel;

// The "Language" menu: one item per dictionary found beside the program (LangFolder), named by
// the language code in its file name, the last chosen language marked, then a separator and
// "-default". Choosing an item sends a language selection message to the menu's window, which
// hands it to SetLangFile after rebuilding the label list (MirrorThisList).
//
//   what 'kzCL'   "_MenuItem" int32: the chosen item's index
//                 "_LangFilePath" string: the dictionary's full path, "_none" for "-default"
//
// On a first start (no language stored yet) the dictionary of the environment's language
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG: BLocaleRoster::PreferredLanguages, DictionaryChoice.h)
// is marked and selected instead of "-default", so the program loads and stores it as if it
// had been chosen.
//
// The client program builds one too, never shows it, and only loads SelectedFile() at start.
// The dictionary work goes to the program's KZLabel singleton.
class KZLangMenu : public BMenu {
 public:
  static constexpr uint32 kLanguageSelected = 'kzCL';
  static constexpr const char* kDefaultItem = "-default";
  static constexpr const char* kNoFile = "_none";

  // programFolder: where the program's executable lies; by default the running one's folder.
  KZLangMenu(const char* title, const char* appName, const char* programFolder = nullptr);
  ~KZLangMenu() override;

  // Writes the menu name of fileName into name (kLanguageNameLength bytes).
  virtual void GetNameFor(const char* fileName, char* name);
  // Fills the menu from the dictionary folder; called once by the constructor.
  virtual void ScanFolder();
  virtual void MirrorThisList(const char* const* table);
  virtual void MirrorAddThisList(const char* const* table);
  // Passes a language selection on to every running program, loads its dictionary and moves
  // the mark to its item.
  virtual void SetLangFile(BMessage* message);
  virtual void LoadLangFile(const char* path);

  const char* AppName() const { return appName.String(); }
  const char* LastLanguage() const { return lastLanguage.String(); }
  // The full path of the dictionary marked by the scan; "" when none was.
  const char* SelectedFile() const { return selectedFile.String(); }
  int32 ItemCount() const { return itemCount; }
  int32 MarkedItem() const { return markedItem; }

 private:
  void MarkEnvironmentLanguage();

  BString appName;
  KZLabel* labelDictionary;  // the program's singleton, not owned
  BString lastLanguage;
  BString selectedFile;
  int32 itemCount;
  int32 markedItem;
  BString fProgramFolder;
};
