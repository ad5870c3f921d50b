#pragma once

#include <Statable.h>
#include <StorageDefs.h>

#include <string>

class BDirectory;
class BPath;

// A reference to an entry by its folder and name. The folder's device and inode are filled in
// when the folder exists; equality compares the full path.
struct entry_ref {
  entry_ref();
  entry_ref(dev_t device, ino_t directory, const char* name);
  entry_ref(const entry_ref& other);
  entry_ref& operator=(const entry_ref& other);
  ~entry_ref();

  // Sets the reference to an absolute path (as BPath would make it); a null path unsets it.
  status_t set_path(const char* path);
  status_t set_name(const char* name);
  // The absolute path, nullptr while unset.
  const char* path() const { return fPath.empty() ? nullptr : fPath.c_str(); }

  bool operator==(const entry_ref& other) const { return fPath == other.fPath; }
  bool operator!=(const entry_ref& other) const { return !(*this == other); }

  dev_t device;
  ino_t directory;
  char* name;  // the leaf of path(), owned

 private:
  void SyncName();
  std::string fPath;
};

// A named entry in a folder; the entry itself may be missing, its folder must exist.
class BEntry : public BStatable {
 public:
  BEntry();
  BEntry(const char* path, bool traverse = false);
  BEntry(const BDirectory* dir, const char* path, bool traverse = false);
  BEntry(const entry_ref* ref, bool traverse = false);
  BEntry(const BEntry& other);
  BEntry& operator=(const BEntry& other);
  ~BEntry() override;

  status_t InitCheck() const { return fStatus; }
  status_t SetTo(const char* path, bool traverse = false);
  status_t SetTo(const BDirectory* dir, const char* path, bool traverse = false);
  status_t SetTo(const entry_ref* ref, bool traverse = false);
  void Unset();

  bool Exists() const;
  status_t GetStat(struct stat* st) const override;  // of the entry itself (a link is a link)
  status_t GetPath(BPath* path) const;
  status_t GetRef(entry_ref* ref) const;
  status_t GetName(char* buffer) const;  // buffer of B_FILE_NAME_LENGTH bytes
  status_t GetParent(BEntry* entry) const;
  status_t GetParent(BDirectory* dir) const;
  status_t Remove();

  bool operator==(const BEntry& other) const;
  bool operator!=(const BEntry& other) const { return !(*this == other); }

  // The absolute path ("" while unset); for the platform's own use.
  const std::string& PathString() const { return fPath; }

 private:
  std::string fPath;
  status_t fStatus;
};

// Answers the ref of the entry at path (missing entries allowed, as for BEntry).
status_t get_ref_for_path(const char* path, entry_ref* ref);
