#pragma once

#include <SupportDefs.h>

#include <cstddef>
#include <string>

// Text that is valid UTF-8 whatever bytes came in: every byte that starts no valid sequence
// (a Latin-1 letter, a cut-off or overlong sequence, a surrogate) becomes U+FFFD. Drawing,
// measuring and the exported pages all take their text through here.
std::string ValidUtf8(const char* text, size_t length);
std::string ValidUtf8(const char* text);
