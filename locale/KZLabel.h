#pragma once

#include <List.h>
#include <String.h>
#include <SupportDefs.h>

// The language dictionary of one program: the current text of every label number, copied from
// the default table and then replaced line by line from a dictionary file "<appName>.<code>".
// One object per program (getKZLabel); it lives until the program ends.
//
// Two variants share this code. The main program's has catalog mode (a load request for
// "HAIKU-Locale" switches getLabel to the platform catalog, context "MainWin") and writes the
// translators' export file when a load happens while Command, Option or Control is held. The
// client's has neither: "HAIKU-Locale" is an ordinary path there.
class KZLabel {
 public:
  enum Variant { kMainProgram, kClient };
  // The modifier keys held right now (B_COMMAND_KEY 0x02, B_OPTION_KEY 0x40, B_CONTROL_KEY 0x04);
  // without one set, the display's key state (get_key_info) is asked.
  typedef uint32 (*ModifierSource)();

  static constexpr const char* kCatalogPath = "HAIKU-Locale";
  static constexpr const char* kCatalogContext = "MainWin";
  // The last language until one is stored: no program has chosen one yet.
  static constexpr const char* kNeverChosen = "LAST";

  KZLabel(const char* appName, Variant variant);
  virtual ~KZLabel();

  virtual void ClearMirrorList();
  virtual void DeleteMe();
  virtual void LoadLangFile(const char* path);
  virtual int32 MirrorList(const char* const* table);
  virtual int32 AddToMirrorList(const char* const* table);
  virtual void listLabel(const char* const* table);
  virtual void ExpMissingDbStr();

  const char* GetLastLanguage() const { return lastLanguage.String(); }
  const char* getLabel(const char* const* table, int number);

  // The singleton; created with appName on first use. The variant follows the name: the main
  // program's name (label 0) gives kMainProgram, any other kClient.
  static KZLabel* getKZLabel(const char* appName);
  static KZLabel* getKZLabel(const char* appName, Variant variant);
  static Variant VariantFor(const char* appName);

  const char* AppName() const { return appName.String(); }
  Variant GetVariant() const { return fVariant; }
  int32 MaxLabel() const { return maxLabel; }
  int32 CountLabels() const { return mirrorList.CountItems(); }
  int32 ReplacedCount() const { return replacedCount; }
  const char* LangFile() const { return langFile.String(); }
  bool HaikuLocale() const { return haikuLocale; }
  // The path of the translators' export file for the current language (under the user's home).
  BString MissingFilePath() const;

  void SetModifierSource(ModifierSource source) { fModifierSource = source; }

  KZLabel(const KZLabel&) = delete;
  KZLabel& operator=(const KZLabel&) = delete;

 private:
  void AppendCopies(const char* const* table);
  void CheckExportKeys();

  static KZLabel* labelZgr;

  BString appName;
  BString lastLanguage;
  BList mirrorList;
  int32 maxLabel;
  int32 replacedCount;
  BString langFile;
  char notFound[6];
  bool haikuLocale;
  Variant fVariant;
  ModifierSource fModifierSource;
};
