#pragma once

#include <SupportDefs.h>

#include <string>
#include <unordered_map>

// The translations of one program: a GNU gettext catalog (a .mo file made by msgfmt) of the
// text domain, in the first of the user's languages that has one. A text with a context is
// looked up as gettext's pgettext does ("context\004text").
class BCatalog {
 public:
  BCatalog();
  // Loads the domain's catalog for language (nullptr: the user's languages, see LocaleRoster.h).
  explicit BCatalog(const char* domain, const char* language = nullptr);
  ~BCatalog();

  status_t SetTo(const char* domain, const char* language = nullptr);
  // Loads one .mo file directly.
  status_t SetToFile(const char* path);
  // B_OK with a catalog loaded; B_ENTRY_NOT_FOUND when none was found, B_BAD_DATA for a
  // damaged one. GetString works in every state.
  status_t InitCheck() const { return fStatus; }

  // The translation of string in context, or string itself when there is none. comment is
  // only a note for translators. The answer lives as long as the catalog (or the argument).
  const char* GetString(const char* string, const char* context = nullptr,
                        const char* comment = nullptr) const;

  // The language of the loaded catalog ("de", "pt_BR"), "" when none.
  const char* Language() const { return fLanguage.c_str(); }
  int32 CountItems() const { return static_cast<int32>(fStrings.size()); }

 private:
  std::unordered_map<std::string, std::string> fStrings;
  std::string fLanguage;
  status_t fStatus;
};
