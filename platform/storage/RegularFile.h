#pragma once

#include <SupportDefs.h>

#include <string>

// Reading files that anyone may have put in place: a FIFO, a device or a symbolic link to one
// never blocks or floods the reader, and a file larger than its kind allows is refused rather
// than allocated. Each refusal writes one line with the path and the reason to standard error;
// a missing file is not a refusal (B_ENTRY_NOT_FOUND, no line).

// Size limits of the files the programs read.
constexpr size_t kMarkDayFileLimit = 64 << 20;    // the mark-day file
constexpr size_t kDictionaryFileLimit = 1 << 20;  // a language dictionary
constexpr size_t kCatalogFileLimit = 16 << 20;    // a message catalog
constexpr size_t kSidecarFileLimit = 16 << 20;    // the attributes of one node, when kept beside it

// Opens the file for reading (O_NONBLOCK | O_CLOEXEC; the descriptor is switched back to
// blocking reads) when it is a regular file of at most limit bytes. Returns the descriptor,
// or -1 and *error.
int open_regular_file(const char* path, size_t limit, status_t* error);

// The whole contents of such a file. A file that grew past the limit while it was read is
// refused too.
status_t read_regular_file(const char* path, size_t limit, std::string* contents);
