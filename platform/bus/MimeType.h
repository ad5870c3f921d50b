#pragma once

#include <AppDefs.h>
#include <SupportDefs.h>

#include <string>

struct entry_ref;

// A file type or application signature ("application/x-vnd.KZ-Calvoria"). The type database is
// the session bus's: a program that ran once (or was installed) left a service file naming its
// executable, which is the signature's application hint.
class BMimeType {
 public:
  BMimeType();
  explicit BMimeType(const char* type);

  status_t SetTo(const char* type);
  void Unset();
  // B_BAD_VALUE for no type or one that is not "supertype/subtype" in the allowed characters.
  status_t InitCheck() const { return fStatus; }
  const char* Type() const { return fStatus == B_OK ? fType.c_str() : nullptr; }
  bool IsValid() const { return fStatus == B_OK; }

  // The executable recorded for this signature; B_ENTRY_NOT_FOUND when no program left a hint.
  status_t GetAppHint(entry_ref* ref) const;
  // Records path as this signature's executable.
  status_t SetAppHint(const entry_ref* ref);
  // The signature of the program that handles this type: an application signature handles
  // itself. B_ENTRY_NOT_FOUND for other types (no handlers are registered on this desktop).
  status_t GetPreferredApp(char* signature) const;

  static bool IsValid(const char* type);

 private:
  std::string fType;
  status_t fStatus;
};
