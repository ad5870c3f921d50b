#pragma once

#include <string>

// Character data that keeps an XML or HTML file well-formed whatever a record holds: markup
// characters become references, control characters XML cannot carry are dropped, and bytes
// that are not UTF-8 become U+FFFD.
std::string EscapeMarkup(const char* text);

// The text with every byte that is not part of a UTF-8 sequence replaced by U+FFFD.
std::string ValidUtf8(const char* text);
