#pragma once

#include <cstddef>

// The name the language menu shows for a dictionary file, by the language code in its file name:
// "Calvoria.deDE" is "Deutsch". The codes are searched in a fixed order and the first one found
// anywhere after the first character wins, so "Calvoria.nlBE.deDE" is "Belgisch". A file name
// without a known code is shown as it is.

// The bytes of a name buffer, its terminating zero byte included.
constexpr size_t kLanguageNameLength = 64;

// Writes the name for fileName into name (kLanguageNameLength bytes). A longer file name is cut
// to fit, never inside a UTF-8 character; the name always ends with a zero byte.
void LanguageNameFor(const char* fileName, char* name);
