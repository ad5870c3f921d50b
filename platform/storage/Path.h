#pragma once

#include <SupportDefs.h>

#include <string>

class BDirectory;
class BEntry;
struct entry_ref;

// An absolute path. Setting one makes it absolute (relative to the working folder), folds "."
// and ".." and doubled slashes, and maps the programs' fixed paths ("/boot/home/...", "/Ram")
// to their Linux folders. The entry it names need not exist.
class BPath {
 public:
  BPath();
  BPath(const char* dir, const char* leaf = nullptr, bool normalize = false);
  BPath(const BDirectory* dir, const char* leaf, bool normalize = false);
  BPath(const entry_ref* ref);
  BPath(const BEntry* entry);
  BPath(const BPath& other);
  BPath& operator=(const BPath& other);
  BPath& operator=(const char* path);
  ~BPath();

  status_t InitCheck() const { return fStatus; }
  status_t SetTo(const char* dir, const char* leaf = nullptr, bool normalize = false);
  status_t SetTo(const BDirectory* dir, const char* leaf, bool normalize = false);
  status_t SetTo(const entry_ref* ref);
  status_t SetTo(const BEntry* entry);
  void Unset();

  // Appends a relative path; an absolute one is refused with B_BAD_VALUE.
  status_t Append(const char* path, bool normalize = false);
  // The folder holding this path; B_ENTRY_NOT_FOUND for "/".
  status_t GetParent(BPath* parent) const;

  // nullptr while not initialised.
  const char* Path() const;
  // The last element ("" for "/"), nullptr while not initialised.
  const char* Leaf() const;

  bool operator==(const BPath& other) const;
  bool operator==(const char* path) const;
  bool operator!=(const BPath& other) const { return !(*this == other); }
  bool operator!=(const char* path) const { return !(*this == path); }

 private:
  std::string fPath;
  status_t fStatus;
};
