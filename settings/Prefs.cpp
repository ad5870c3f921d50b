/*
 * Keeps the program's settings as typed attributes of one file in the user's settings folder, with
 * a copy in the members of a single shared object. The constructor sets defaults, makes sure the
 * folder and file exist, opens the file and loads. The getters and setters for numbers, switches
 * and rectangles go through ReadAttr and WriteAttr, which work on the open settingsFile. There a
 * missing attribute is replaced by its default and counts as success, while other errors set
 * LoadError.
 */
#include "Prefs.h"

#include <Directory.h>
#include <Entry.h>
#include <Errors.h>
#include <File.h>
#include <FindDirectory.h>
#include <Message.h>
#include <Path.h>
#include <String.h>
#include <TypeConstants.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kFolderName = "_LP_x-vnd.KZ";
const char* const kFileName = "CLV_settings";
const char kMarker[] = "clv_prefs";  // written without its zero byte

// Named constants because the Get methods take their defaults by pointer.
const bool kFalse = false;
const bool kTrue = true;
const int32 kDefaultHtmModus = 1;

// A rectangle as it is stored: left, top, right, bottom.
struct StoredRect {
  // Four floats make 16 bytes, the size given to the attribute calls, whatever else a BRect may
  // contain.
  float edges[4];
};

}  // namespace

Prefs* Prefs::aPrefsZgr = nullptr;

Prefs* Prefs::getSTPrefs()
{
  if (aPrefsZgr == nullptr)
    aPrefsZgr = new Prefs();
  return aPrefsZgr;
}

Prefs::Prefs() : settingsFile(nullptr)
{
  // Comes first because LoadPrefs stops at its first failure, and members it has not reached keep
  // these values.
  SetDefaults();
  printf("NEW SINGLETON-Prefs\n");
  InitCheck();
  OpenSettingsFile();
  LoadPrefs();
  if (LoadError) {
    printf(">> Outch-Trouble with PREFS.... \n");
    CloseSettingsFile();
    InitCheck();
    OpenSettingsFile();
    // Saves what the members hold now, a mix of values already loaded and defaults, over the
    // stored attributes, before loading again from the reopened file.
    Save();
    LoadPrefs();
  }
}

Prefs::~Prefs()
{
  CloseSettingsFile();
  // DeleteMe clears the pointer itself; this covers a direct delete of the shared object, so that
  // getSTPrefs makes a new one instead of returning a dead pointer.
  if (aPrefsZgr == this)
    aPrefsZgr = nullptr;
}

void Prefs::DeleteMe()
{
  if (aPrefsZgr != nullptr) {
    // The singleton may be this object: nothing of it is touched after the delete.
    Prefs* singleton = aPrefsZgr;
    aPrefsZgr = nullptr;
    delete singleton;
  }
  printf("\n -Prefs\n");
}

void Prefs::SetDefaults()
{
  m_win_rect = Prefs::kDefaultWinRect;
  ask_by_start = false;
  add_infobar = false;
  show_expand = false;
  triple_preview = false;
  window_tab = true;
  time_style = false;
  days_user = true;
  days_local = true;
  days_global = true;
  days_event = true;
  days_workfree = true;
  use_haiku_locale = false;
  HtmModus = kDefaultHtmModus;
  // LoadPrefs does not read the date fields or HalfDay, so they start from these values in each
  // new object.
  StartDate = 0;
  StartDay = 0;
  StartMonth = 0;
  StartYear = 0;
  HalfDay = 1;
  LoadError = false;
}

BString Prefs::FolderPath()
{
  BPath path;
  // An empty string stands for a missing settings directory; FilePath passes it on and
  // OpenSettingsFile then leaves the file unset.
  if (find_directory(B_USER_SETTINGS_DIRECTORY, &path) != B_OK)
    return BString();
  path.Append(kFolderName);
  return BString(path.Path());
}

BString Prefs::FilePath()
{
  BString folder = FolderPath();
  if (folder.IsEmpty())
    return folder;
  folder << "/" << kFileName;
  return folder;
}

void Prefs::OpenSettingsFile()
{
  CloseSettingsFile();
  BString path = FilePath();
  settingsFile = new BFile();
  // B_CREATE_FILE opens an existing file as it is, so the stored attributes survive.
  if (!path.IsEmpty())
    settingsFile->SetTo(path.String(), B_READ_WRITE | B_CREATE_FILE);
}

void Prefs::CloseSettingsFile()
{
  if (settingsFile != nullptr) {
    settingsFile->Unset();
    delete settingsFile;
    settingsFile = nullptr;
  }
}

void Prefs::InitCheck()
{
  BPath settings;
  if (find_directory(B_USER_SETTINGS_DIRECTORY, &settings, true) != B_OK)
    return;
  settings.Append(kFolderName);
  BDirectory folder;
  if (folder.SetTo(settings.Path()) != B_OK) {
    // Creates one level only; the parent exists because find_directory was told to create it.
    mkdir(settings.Path(), 0755);
    folder.SetTo(settings.Path());
  }

  BEntry entry;
  BFile file;
  if (folder.FindEntry(kFileName, &entry) != B_OK) {
    printf("[File not found]\n");
    if (folder.CreateFile(kFileName, &file, false) == B_OK)
      printf("[File created]\n");
  } else {
    // The settings live in attributes, so rewriting the 9 marker bytes at the start of the data
    // does not touch them.
    BString path(settings.Path());
    path << "/" << kFileName;
    if (file.SetTo(path.String(), B_READ_WRITE) == B_OK)
      file.WriteAt(0, kMarker, sizeof(kMarker) - 1);
    else
      printf("[init error]\n");
  }
  file.Unset();
}

bool Prefs::LoadPrefs()
{
  // This key has no fixed default: if the attribute is missing, the value the member holds now is
  // stored, which is false right after SetDefaults.
  bool haikuLocaleDefault = use_haiku_locale;
  // Each step runs only if the one before it succeeded. On a new file every attribute is missing,
  // so this pass writes all the defaults and, if those writes work, still returns true.
  return GetRect("m_win_rect", &m_win_rect, &Prefs::kDefaultWinRect) &&
         GetBool("ask_by_start", &ask_by_start, &kFalse) && GetBool("add_infobar", &add_infobar, &kFalse) &&
         GetBool("show_expand", &show_expand, &kFalse) &&
         GetBool("triple_preview", &triple_preview, &kFalse) && GetBool("window_tab", &window_tab, &kTrue) &&
         GetBool("time_style", &time_style, &kFalse) && GetBool("days_user", &days_user, &kTrue) &&
         GetBool("days_local", &days_local, &kTrue) && GetBool("days_global", &days_global, &kTrue) &&
         GetBool("days_event", &days_event, &kTrue) && GetBool("days_workfree", &days_workfree, &kTrue) &&
         GetBool("use_haiku_locale", &use_haiku_locale, &haikuLocaleDefault) &&
         GetInt("html_modus", &HtmModus, &kDefaultHtmModus);
}

bool Prefs::Save()
{
  // Stops at the first write that fails, so attributes after it keep their old values on disk.
  return PutRect("m_win_rect", &m_win_rect) && PutBool("add_infobar", &add_infobar) &&
         PutBool("show_expand", &show_expand) && PutBool("triple_preview", &triple_preview) &&
         PutBool("window_tab", &window_tab) && PutBool("time_style", &time_style) &&
         PutBool("days_user", &days_user) && PutBool("days_local", &days_local) &&
         PutBool("days_global", &days_global) && PutBool("days_event", &days_event) &&
         PutBool("days_workfree", &days_workfree) && PutBool("use_haiku_locale", &use_haiku_locale) &&
         PutInt("html_modus", &HtmModus);
}

bool Prefs::SaveWin()
{
  return PutRect("m_win_rect", &m_win_rect) && PutBool("show_expand", &show_expand) &&
         PutBool("window_tab", &window_tab) && PutBool("time_style", &time_style) &&
         PutBool("use_haiku_locale", &use_haiku_locale);
}

bool Prefs::ReadFailed(const char* key, status_t status)
{
  printf("Unknown error reading %s:\n%s\n", key, status_string(status));
  LoadError = true;
  return false;
}

bool Prefs::WriteDefault(const char* key, type_code type, const void* defaultValue, size_t width)
{
  // Without a file object the result is B_NO_INIT, a negative code, so it takes the same path as a
  // failed write.
  ssize_t written = settingsFile != nullptr ? settingsFile->WriteAttr(key, type, 0, defaultValue, width)
                                            : static_cast<ssize_t>(B_NO_INIT);
  if (written < 0) {
    printf("WriteAttr on %s died\n", key);
    LoadError = true;
    return false;
  }
  return true;
}

bool Prefs::ReadAttr(const char* key, type_code type, void* data, size_t width, const void* defaultValue,
                     size_t defaultWidth)
{
  ssize_t got = settingsFile != nullptr ? settingsFile->ReadAttr(key, type, 0, data, width)
                                        : static_cast<ssize_t>(B_NO_INIT);
  if (got >= 0)
    return true;
  // The default is put in place before the error is looked at, so the member is usable even when
  // this returns false. It copies width bytes, so the default must be at least that long.
  memmove(data, defaultValue, width);
  if (got == B_ENTRY_NOT_FOUND)
    return WriteDefault(key, type, defaultValue, defaultWidth);
  return ReadFailed(key, static_cast<status_t>(got));
}

bool Prefs::WriteAttr(const char* key, type_code type, const void* data, size_t width)
{
  ssize_t written = settingsFile != nullptr ? settingsFile->WriteAttr(key, type, 0, data, width)
                                            : static_cast<ssize_t>(B_NO_INIT);
  if (written < 0) {
    printf("Unknown error writing %s:\n%s\n", key, status_string(static_cast<status_t>(written)));
    LoadError = true;
    return false;
  }
  return true;
}

bool Prefs::GetInt(const char* key, int32* member, const int32* defaultValue)
{
  return ReadAttr(key, B_INT32_TYPE, member, sizeof(int32), defaultValue, sizeof(int32));
}

bool Prefs::GetBool(const char* key, bool* member, const bool* defaultValue)
{
  // Read as a byte: any stored byte but zero is true, never an invalid bool.
  uint8 value = *member ? 1 : 0;
  uint8 fallback = *defaultValue ? 1 : 0;
  bool ok = ReadAttr(key, B_BOOL_TYPE, &value, 1, &fallback, 1);
  *member = value != 0;
  return ok;
}

bool Prefs::GetRect(const char* key, BRect* member, const BRect* defaultValue)
{
  // Starts from the member's current edges, so value is defined before the read; ReadAttr then
  // leaves either the stored edges or the default in it.
  StoredRect value = {{member->left, member->top, member->right, member->bottom}};
  StoredRect fallback = {{defaultValue->left, defaultValue->top, defaultValue->right, defaultValue->bottom}};
  bool ok = ReadAttr(key, B_RECT_TYPE, &value, sizeof(value), &fallback, sizeof(fallback));
  member->Set(value.edges[0], value.edges[1], value.edges[2], value.edges[3]);
  return ok;
}

bool Prefs::GetStr(const char* key, char* buffer, const char* defaultValue)
{
  if (buffer == nullptr)
    return false;
  const char* fallback = defaultValue != nullptr ? defaultValue : "";
  // Reads at most kMaxStr - 1 bytes, which leaves room for a zero byte, so the caller's buffer
  // must hold kMaxStr bytes.
  ssize_t got = settingsFile != nullptr ? settingsFile->ReadAttr(key, B_STRING_TYPE, 0, buffer, kMaxStr - 1)
                                        : static_cast<ssize_t>(B_NO_INIT);
  if (got >= 0) {
    // A text stored without its zero byte still ends inside the buffer.
    if (memchr(buffer, '\0', static_cast<size_t>(got)) == nullptr)
      buffer[got] = '\0';
    return true;
  }
  // The buffer gets the default cut to kMaxStr - 1 characters, while WriteDefault below stores its
  // full length with the zero byte.
  size_t length = strnlen(fallback, kMaxStr - 1);
  memmove(buffer, fallback, length);
  buffer[length] = '\0';
  if (got == B_ENTRY_NOT_FOUND)
    return WriteDefault(key, B_STRING_TYPE, fallback, strlen(fallback) + 1);
  return ReadFailed(key, static_cast<status_t>(got));
}

bool Prefs::PutInt(const char* key, const int32* value)
{
  return WriteAttr(key, B_INT32_TYPE, value, sizeof(int32));
}

bool Prefs::PutBool(const char* key, const bool* value)
{
  uint8 byte = *value ? 1 : 0;
  return WriteAttr(key, B_BOOL_TYPE, &byte, 1);
}

bool Prefs::PutRect(const char* key, const BRect* value)
{
  StoredRect stored = {{value->left, value->top, value->right, value->bottom}};
  return WriteAttr(key, B_RECT_TYPE, &stored, sizeof(stored));
}

bool Prefs::PutStr(const char* key, const char* value)
{
  // Null is stored as an empty string, one zero byte long.
  const char* text = value != nullptr ? value : "";
  ssize_t written = settingsFile != nullptr
                        ? settingsFile->WriteAttr(key, B_STRING_TYPE, 0, text, strlen(text) + 1)
                        : static_cast<ssize_t>(B_NO_INIT);
  if (written < 0) {
    printf("Unknown error writing %s '%s' \n%s\n", key, text, status_string(static_cast<status_t>(written)));
    LoadError = true;
    return false;
  }
  return true;
}

bool Prefs::PutMsg(const char* key, BMessage* message)
{
  if (message == nullptr)
    return false;
  ssize_t size = message->FlattenedSize();
  // A size of 0 or less skips malloc and ends in the same failure branch as running out of memory.
  char* buffer = size > 0 ? static_cast<char*>(malloc(static_cast<size_t>(size))) : nullptr;
  if (buffer == nullptr) {
    printf("! malloc \n");
    LoadError = true;
    return false;
  }
  message->Flatten(buffer, size);
  printf("Message.Size= %ld \n", static_cast<long>(size));
  ssize_t written = settingsFile != nullptr
                        ? settingsFile->WriteAttr(key, B_MESSAGE_TYPE, 0, buffer, static_cast<size_t>(size))
                        : static_cast<ssize_t>(B_NO_INIT);
  free(buffer);
  if (written < 0) {
    printf("Unknown MSG error writing %s \n%s\n", key, status_string(static_cast<status_t>(written)));
    LoadError = true;
    return false;
  }
  return true;
}

bool Prefs::GetMsg(const char* key, BMessage* message)
{
  attr_info info;
  // Unlike in ReadAttr and GetStr, a missing attribute is a failure here: there is no default to
  // store, and the message is left untouched.
  if (message == nullptr || settingsFile == nullptr || settingsFile->GetAttrInfo(key, &info) != B_OK) {
    printf("! err msg \n");
    LoadError = true;
    return false;
  }
  size_t size = static_cast<size_t>(info.size);
  // malloc(0) may return null, which would look like running out of memory, so an empty attribute
  // still asks for 1 byte.
  char* buffer = static_cast<char*>(malloc(size > 0 ? size : 1));
  if (buffer == nullptr) {
    printf("! malloc \n");
    LoadError = true;
    return false;
  }
  ssize_t got = settingsFile->ReadAttr(key, B_MESSAGE_TYPE, 0, buffer, size);
  printf("Message=BEFORE \n");
  message->PrintToStream();
  printf("Message.err= %ld \n", static_cast<long>(got < 0 ? got : 0));
  printf("Message.Size= %ld \n", static_cast<long>(size));
  // A malformed buffer is refused by Unflatten and leaves the message as it was.
  if (got >= 0)
    message->Unflatten(buffer, got);
  printf("Message=AFTER \n");
  message->PrintToStream();
  free(buffer);
  return true;
}
