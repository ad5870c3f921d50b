#pragma once

#include <Node.h>
#include <sys/types.h>

class BFile;

// A folder. Entries come in the folder's own order (as the file system lists them), without
// "." and "..", and without the hidden attribute sidecars of its nodes.
class BDirectory : public BNode {
 public:
  BDirectory();
  BDirectory(const char* path);
  BDirectory(const entry_ref* ref);
  BDirectory(const BEntry* entry);
  BDirectory(const BDirectory* dir, const char* path);
  BDirectory(const BDirectory& other);
  BDirectory& operator=(const BDirectory& other);
  ~BDirectory() override;

  // A path that is not a folder answers B_NOT_A_DIRECTORY.
  status_t SetTo(const char* path);
  status_t SetTo(const entry_ref* ref);
  status_t SetTo(const BEntry* entry);
  status_t SetTo(const BDirectory* dir, const char* path);
  void Unset() override;

  status_t GetEntry(BEntry* entry) const;
  // B_ENTRY_NOT_FOUND after the last entry.
  status_t GetNextEntry(BEntry* entry, bool traverse = false);
  status_t GetNextRef(entry_ref* ref);
  status_t Rewind();
  int32 CountEntries();

  // A path relative to this folder (or absolute); B_ENTRY_NOT_FOUND when nothing is there.
  status_t FindEntry(const char* path, BEntry* entry, bool traverse = false) const;
  bool Contains(const char* path) const;

  // Creates (or with failIfExists false, also opens) a file read-write; file may be null.
  status_t CreateFile(const char* path, BFile* file, bool failIfExists = false);
  // Creates a folder (mode 0755 less the umask); an existing entry answers B_FILE_EXISTS.
  status_t CreateDirectory(const char* path, BDirectory* dir);

 private:
  std::string Resolve(const char* path) const;
  status_t OpenListing();

  void* fListing = nullptr;  // DIR*, opened on the first GetNextEntry
};

// Creates path and every missing folder above it with mode; an existing folder is fine.
status_t create_directory(const char* path, mode_t mode);
