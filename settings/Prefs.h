#pragma once

#include <Rect.h>
#include <SupportDefs.h>

class BFile;
class BMessage;
class BString;

// The main program's persistent settings. Each setting is one typed attribute of the file
// "CLV_settings" in the folder "_LP_x-vnd.KZ" of the user settings folder; the file's data holds
// only the marker "clv_prefs". The store reads every setting into the public members when it is
// created; callers change the members and ask the store to write them back.
//
//   key                type    width  default            member
//   "m_win_rect"       'RECT'  16     130,130,450,206    m_win_rect (left, top, right, bottom)
//   "ask_by_start"     'BOOL'  1      false              ask_by_start (never written by Save)
//   "add_infobar"      'BOOL'  1      false              add_infobar
//   "show_expand"      'BOOL'  1      false              show_expand
//   "triple_preview"   'BOOL'  1      false              triple_preview
//   "window_tab"       'BOOL'  1      true               window_tab
//   "time_style"       'BOOL'  1      false              time_style (AM/PM instead of 24 hours)
//   "days_user" "days_local" "days_global" "days_event" "days_workfree"
//                      'BOOL'  1      true               days_... (kinds of mark days shown)
//   "use_haiku_locale" 'BOOL'  1      false              use_haiku_locale
//   "html_modus"       'LONG'  4      1                  HtmModus
//
// Used from the main window's thread only; no lock.
class Prefs {
 public:
  // The string reads take a buffer of kMaxStr bytes; the text read always ends in it (at most
  // kMaxStr - 1 bytes of the attribute are taken).
  static constexpr size_t kMaxStr = 256;
  // "m_win_rect" before the first start, and in place of a stored frame no screen can show.
  static constexpr BRect kDefaultWinRect{130, 130, 450, 206};

  static Prefs* getSTPrefs();
  virtual ~Prefs();
  // Destroys the singleton (if any); a later getSTPrefs creates and loads a new one.
  virtual void DeleteMe();

  // Reads all keys in table order; stops at the first failed read. True if all succeeded.
  bool LoadPrefs();
  // Makes sure the settings folder and file exist; writes the marker into an existing file.
  void InitCheck();
  // Write the members back; both stop at the first failed write and answer false then.
  bool Save();     // every key but "ask_by_start"
  bool SaveWin();  // "m_win_rect", "show_expand", "window_tab", "time_style", "use_haiku_locale"

  // A missing attribute is created with the default; any other failure leaves the default in
  // the member and sets LoadError. A shorter attribute fills only its own bytes of the member.
  bool GetInt(const char* key, int32* member, const int32* defaultValue);
  bool GetBool(const char* key, bool* member, const bool* defaultValue);
  bool GetRect(const char* key, BRect* member, const BRect* defaultValue);
  bool GetStr(const char* key, char* buffer, const char* defaultValue);

  bool PutInt(const char* key, const int32* value);
  bool PutBool(const char* key, const bool* value);
  bool PutRect(const char* key, const BRect* value);
  bool PutStr(const char* key, const char* value);

  // A message stored in flattened form as a 'MSGG' attribute.
  bool PutMsg(const char* key, BMessage* message);
  bool GetMsg(const char* key, BMessage* message);

  // Where the settings live (whether they exist or not).
  static BString FolderPath();
  static BString FilePath();

  BRect m_win_rect;
  bool ask_by_start;
  bool add_infobar;
  bool show_expand;
  bool triple_preview;
  bool window_tab;
  bool time_style;
  bool days_user;
  bool days_local;
  bool days_global;
  bool days_event;
  bool days_workfree;
  bool use_haiku_locale;
  int32 HtmModus;

  // Run-time values of the main window, never stored.
  int32 StartDate;  // year * 10000 + month * 100 + day, 0 until set
  int32 StartDay;
  int32 StartMonth;
  int32 StartYear;
  int32 HalfDay;  // 1 before noon, 2 from noon

  bool LoadError;  // set by every failed read or write, never cleared
  BFile* settingsFile;

  static Prefs* aPrefsZgr;

  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

 private:
  Prefs();
  void SetDefaults();
  void OpenSettingsFile();
  void CloseSettingsFile();
  // The typed reads and writes share these: data is width bytes of the member; a missing
  // attribute takes the default (defaultWidth bytes are stored).
  bool ReadAttr(const char* key, type_code type, void* data, size_t width, const void* defaultValue,
                size_t defaultWidth);
  bool WriteAttr(const char* key, type_code type, const void* data, size_t width);
  bool WriteDefault(const char* key, type_code type, const void* defaultValue, size_t width);
  bool ReadFailed(const char* key, status_t status);
};
