#pragma once

#include <String.h>

// The small locale file "kz_simpel_locale" that the maker's programs share, in the folder
// "_LP_x-vnd.KZ" of the user settings folder. Its data stays empty; the values are attributes:
//   "_last_lg_selected"  'CSTR', 5 bytes: the last language code of any program
//   <appName>            'CSTR', 5 bytes: the same, written by that program (never read)
//   "_last_nr_selected"  'LONG', 4 bytes: a menu item number
// The file is opened and released within each call; when it cannot be opened (its folder does
// not exist yet) reads answer the value passed and writes are lost.

constexpr int kLanguageCodeLength = 5;

// write true: stores value (cut to five bytes) under "_last_lg_selected" and under name.
// write false: answers the stored language, or value when none is stored.
// The answer stays valid until the next call.
const char* AskStrSetting(const char* name, const char* value, bool write);

long AskIntSetting(long value, bool write);

// The locale file's path, whether it exists or not.
BString LocaleSettingPath();

// Copies code into buffer (kLanguageCodeLength + 1 bytes), cut to at most five bytes and never
// inside a UTF-8 character; the buffer always ends with a zero byte.
void CutLanguageCode(const char* code, char* buffer);
