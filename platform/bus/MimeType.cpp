/*
 * Checks type strings and looks up the program behind a signature. A string gets in only through
 * SetTo, which keeps it when IsValid passes and otherwise leaves the object empty with
 * B_BAD_VALUE. The hint and preferred-app calls return that status before doing anything else,
 * then hand the type to the service file functions of the bus namespace.
 */
#include "MimeType.h"

#include <cctype>
#include <cstring>

#include "Entry.h"
#include "bus/ServiceFile.h"

namespace {

// RFC 2045 token characters, as a type's two parts may hold them.
bool IsTokenChar(char c)
{
  // strchr also matches the terminating null, so callers must stop before it, as the loop in
  // IsValid does.
  return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

bool IsApplicationSignature(const std::string& type)
{
  return type.size() > 12 && strncasecmp(type.c_str(), "application/", 12) == 0;
}

}  // namespace

BMimeType::BMimeType() : fStatus(B_NO_INIT) {}

BMimeType::BMimeType(const char* type) : fStatus(B_NO_INIT)
{
  SetTo(type);
}

bool BMimeType::IsValid(const char* type)
{
  if (type == nullptr || std::strlen(type) >= B_MIME_TYPE_LENGTH)
    return false;
  const char* slash = std::strchr(type, '/');
  // Refuses "text", "/plain", "text/" and "a/b/c".
  if (slash == nullptr || slash == type || slash[1] == '\0' || std::strchr(slash + 1, '/'))
    return false;
  for (const char* c = type; *c; c++) {
    if (c != slash && !IsTokenChar(*c))
      return false;
  }
  return true;
}

status_t BMimeType::SetTo(const char* type)
{
  Unset();
  if (!IsValid(type))
    return fStatus = B_BAD_VALUE;
  fType = type;
  return fStatus = B_OK;
}

void BMimeType::Unset()
{
  fType.clear();
  fStatus = B_NO_INIT;
}

status_t BMimeType::GetAppHint(entry_ref* ref) const
{
  if (fStatus != B_OK)
    return fStatus;
  if (ref == nullptr)
    return B_BAD_VALUE;
  std::string executable;
  status_t status = bus::find_app_hint(fType.c_str(), &executable);
  if (status != B_OK)
    return status == B_BAD_VALUE ? B_BAD_VALUE : B_ENTRY_NOT_FOUND;
  return ref->set_path(executable.c_str());
}

status_t BMimeType::SetAppHint(const entry_ref* ref)
{
  if (fStatus != B_OK)
    return fStatus;
  if (ref == nullptr || ref->path() == nullptr)
    return B_BAD_VALUE;
  return bus::write_app_hint(fType.c_str(), ref->path());
}

status_t BMimeType::GetPreferredApp(char* signature) const
{
  if (fStatus != B_OK)
    return fStatus;
  if (signature == nullptr)
    return B_BAD_VALUE;
  if (!IsApplicationSignature(fType))
    return B_ENTRY_NOT_FOUND;
  // The caller's buffer must hold B_MIME_TYPE_LENGTH bytes: strncpy fills the unused rest with
  // zeros.
  std::strncpy(signature, fType.c_str(), B_MIME_TYPE_LENGTH - 1);
  signature[B_MIME_TYPE_LENGTH - 1] = '\0';
  return B_OK;
}
