/*
 * Keeps the last chosen language and a menu item number as attributes of one small settings file.
 * AskStrSetting and AskIntSetting both read or write depending on their flag, and start from the
 * caller's value so that a failure to open or read simply gives it back. Language codes pass
 * through CutLanguageCode on the way in and out.
 */
#include "LocaleSetting.h"

#include <File.h>
#include <FindDirectory.h>
#include <Path.h>
#include <TypeConstants.h>

#include <cstring>

namespace {

const char* const kFolderName = "_LP_x-vnd.KZ";
const char* const kFileName = "kz_simpel_locale";
const char* const kLanguageAttr = "_last_lg_selected";
const char* const kNumberAttr = "_last_nr_selected";

}  // namespace

BString LocaleSettingPath()
{
  BPath path;
  // The false asks for the path without creating the folder.
  if (find_directory(B_USER_SETTINGS_DIRECTORY, &path, false) != B_OK)
    return BString();
  path.Append(kFolderName);
  path.Append(kFileName);
  return BString(path.Path());
}

// With "abcdé" the fifth byte begins a two-byte character, so the cut moves back from 5 to 4 and
// leaves "abcd".
void CutLanguageCode(const char* code, char* buffer)
{
  size_t length = code != nullptr ? strnlen(code, kLanguageCodeLength) : 0;
  // Back off to the start of a UTF-8 character when the cut would split one.
  if (length == kLanguageCodeLength && (static_cast<unsigned char>(code[length]) & 0xC0) == 0x80) {
    while (length > 0 && (static_cast<unsigned char>(code[length]) & 0xC0) == 0x80) length--;
  }
  if (length > 0)
    memcpy(buffer, code, length);
  // Zeroing the whole rest matters because AskStrSetting writes all five bytes: "de" is stored as
  // two letters and three zeros, with no leftovers from an earlier code.
  memset(buffer + length, 0, kLanguageCodeLength + 1 - length);
}

const char* AskStrSetting(const char* name, const char* value, bool write)
{
  // Shared by all calls, so copy the answer before asking again, and don't call this from several
  // threads at once.
  static char sBuffer[kLanguageCodeLength + 1];
  CutLanguageCode(value, sBuffer);

  BString path = LocaleSettingPath();
  if (path.IsEmpty())
    return sBuffer;
  BFile file(path.String(), B_READ_WRITE | B_CREATE_FILE);
  if (file.InitCheck() != B_OK)
    return sBuffer;
  if (write) {
    file.WriteAttr(kLanguageAttr, B_STRING_TYPE, 0, sBuffer, kLanguageCodeLength);
    if (name != nullptr && name[0] != '\0')
      file.WriteAttr(name, B_STRING_TYPE, 0, sBuffer, kLanguageCodeLength);
  } else {
    // One byte more than is read, and zeroed, so the stored code is terminated even when all five
    // bytes are filled.
    char stored[kLanguageCodeLength + 1] = {};
    ssize_t got = file.ReadAttr(kLanguageAttr, B_STRING_TYPE, 0, stored, kLanguageCodeLength);
    // Whatever the attribute holds, the answer ends within the buffer.
    if (got > 0)
      CutLanguageCode(stored, sBuffer);
  }
  file.Unset();
  return sBuffer;
}

long AskIntSetting(long value, bool write)
{
  BString path = LocaleSettingPath();
  if (path.IsEmpty())
    return value;
  BFile file(path.String(), B_READ_WRITE | B_CREATE_FILE);
  if (file.InitCheck() != B_OK)
    return value;
  // The attribute is four bytes wide whatever the size of long, hence the detour through an int32.
  int32 number = static_cast<int32>(value);
  if (write) {
    file.WriteAttr(kNumberAttr, B_INT32_TYPE, 0, &number, sizeof(number));
  } else if (file.ReadAttr(kNumberAttr, B_INT32_TYPE, 0, &number, sizeof(number)) == sizeof(number)) {
    value = number;
  }
  file.Unset();
  return value;
}
