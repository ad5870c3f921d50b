#pragma once

#include <string>
#include <vector>

// Which dictionary fits the languages a user asks for (BLocaleRoster::PreferredLanguages: from
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG, best first, "de_DE.UTF-8", "de_DE", "de" ...).
//
// codes are the dictionaries' language codes, the part of a file name after its last full stop:
// two small letters of language and two capitals of country ("deDE"; Great Britain is "UK").
// For each language in turn: the dictionary of its own country, else one of the same language
// for another country (the language's main country first, deDE for de_AT, then in code order).
// The index into codes, -1 when none fits.
int BestDictionary(const std::vector<std::string>& codes, const std::vector<std::string>& languages);
