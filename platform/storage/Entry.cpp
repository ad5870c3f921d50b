/*
 * Names places in the file system in two forms: entry_ref, a plain reference that can be copied
 * around, and BEntry, a checked path with a status. A BEntry is valid when the folder above it
 * exists, whether or not the entry itself does. References are turned into entries through their
 * stored path, and entries into references through set_path. In entry_ref the path is the source
 * of truth: name is a heap copy of its last part, renewed by SyncName after every change.
 */
#include "Entry.h"

#include <PathMapping.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "Directory.h"
#include "Path.h"
#include "storage/AttributeStore.h"

entry_ref::entry_ref() : device(0), directory(0), name(nullptr) {}

// name has to start as null because set_name reaches SyncName, which frees the old pointer. A name
// that set_name refuses leaves the reference without a path.
entry_ref::entry_ref(dev_t device, ino_t directory, const char* name)
    : device(device), directory(directory), name(nullptr)
{
  // Without a way back from an inode to its folder the name alone is kept as a relative path.
  if (name != nullptr)
    set_name(name);
}

entry_ref::entry_ref(const entry_ref& other)
    : device(other.device), directory(other.directory), name(nullptr), fPath(other.fPath)
{
  // Each reference makes its own copy of the name, since each destructor frees one.
  SyncName();
}

entry_ref& entry_ref::operator=(const entry_ref& other)
{
  if (this != &other) {
    device = other.device;
    directory = other.directory;
    fPath = other.fPath;
    SyncName();
  }
  return *this;
}

entry_ref::~entry_ref()
{
  free(name);
}

status_t entry_ref::set_path(const char* path)
{
  if (path == nullptr) {
    fPath.clear();
    device = 0;
    directory = 0;
    SyncName();
    return B_OK;
  }
  // A path that cannot be resolved leaves the reference as it was.
  BPath resolved(path);
  if (resolved.InitCheck() != B_OK)
    return resolved.InitCheck();
  fPath = resolved.Path();
  struct stat st;
  // device and directory identify the folder that holds the entry, not the entry itself. If that
  // folder cannot be examined both become 0, yet the path is kept and the call succeeds.
  if (stat(platform::ParentOf(fPath).c_str(), &st) == 0) {
    device = st.st_dev;
    directory = st.st_ino;
  } else {
    device = 0;
    directory = 0;
  }
  SyncName();
  return B_OK;
}

// Replaces the last part of the path: "/a/b" with "c" becomes "/a/c", and "/b" becomes "/c". The
// folder stays the same, so device and directory need no update.
status_t entry_ref::set_name(const char* newName)
{
  if (newName == nullptr || newName[0] == '\0' || strchr(newName, '/') != nullptr)
    return B_BAD_VALUE;
  if (fPath.empty())
    fPath = newName;
  else
    fPath = platform::ParentOf(fPath) + (platform::ParentOf(fPath) == "/" ? "" : "/") + newName;
  SyncName();
  return B_OK;
}

void entry_ref::SyncName()
{
  // Pointers to the old name become invalid here. strdup allocates with malloc, which matches the
  // free.
  free(name);
  name = fPath.empty() ? nullptr : strdup(platform::LeafOf(fPath).c_str());
}

status_t get_ref_for_path(const char* path, entry_ref* ref)
{
  if (ref == nullptr)
    return B_BAD_VALUE;
  // Going through BEntry requires the folder above to exist, which set_path alone does not; the
  // last part may still be missing.
  BEntry entry(path);
  if (entry.InitCheck() != B_OK)
    return entry.InitCheck();
  return entry.GetRef(ref);
}

BEntry::BEntry() : fStatus(B_NO_INIT) {}

BEntry::BEntry(const char* path, bool traverse) : fStatus(B_NO_INIT)
{
  SetTo(path, traverse);
}

BEntry::BEntry(const BDirectory* dir, const char* path, bool traverse) : fStatus(B_NO_INIT)
{
  SetTo(dir, path, traverse);
}

BEntry::BEntry(const entry_ref* ref, bool traverse) : fStatus(B_NO_INIT)
{
  SetTo(ref, traverse);
}

BEntry::BEntry(const BEntry& other) = default;
BEntry& BEntry::operator=(const BEntry& other) = default;
BEntry::~BEntry() = default;

status_t BEntry::SetTo(const char* path, bool traverse)
{
  // The old path is cleared before the argument is read, so path must not point into this entry's
  // own fPath.
  Unset();
  BPath resolved(path);
  if (resolved.InitCheck() != B_OK)
    return fStatus = resolved.InitCheck();
  std::string full = resolved.Path();
  if (traverse) {
    char real[PATH_MAX];
    // realpath fails when the entry is missing or is a dangling link; the unresolved path is then
    // kept. When it succeeds, the folder checked below is the one holding the link's target.
    if (realpath(full.c_str(), real) != nullptr)
      full = real;
  }
  // The entry may be missing, its folder not.
  struct stat st;
  std::string parent = platform::ParentOf(full);
  if (stat(parent.c_str(), &st) != 0)
    return fStatus = status_from_errno(errno);
  if (!S_ISDIR(st.st_mode))
    return fStatus = B_ENTRY_NOT_FOUND;
  fPath = full;
  return fStatus = B_OK;
}

status_t BEntry::SetTo(const BDirectory* dir, const char* path, bool traverse)
{
  if (dir == nullptr || dir->InitCheck() != B_OK || path == nullptr) {
    Unset();
    return fStatus = B_BAD_VALUE;
  }
  // An absolute path ignores dir, though dir must still be initialised to get this far.
  if (path[0] == '/')
    return SetTo(path, traverse);
  std::string joined = dir->PathString() + "/" + path;
  return SetTo(joined.c_str(), traverse);
}

status_t BEntry::SetTo(const entry_ref* ref, bool traverse)
{
  if (ref == nullptr || ref->path() == nullptr) {
    Unset();
    return fStatus = B_BAD_VALUE;
  }
  std::string path = ref->path();
  return SetTo(path.c_str(), traverse);
}

void BEntry::Unset()
{
  fPath.clear();
  fStatus = B_NO_INIT;
}

bool BEntry::Exists() const
{
  struct stat st;
  // lstat looks at the entry itself, so a symbolic link whose target is gone still exists.
  return fStatus == B_OK && lstat(fPath.c_str(), &st) == 0;
}

status_t BEntry::GetStat(struct stat* st) const
{
  if (st == nullptr)
    return B_BAD_VALUE;
  if (fStatus != B_OK)
    return fStatus;
  // For a symbolic link this describes the link, not its target.
  return lstat(fPath.c_str(), st) == 0 ? B_OK : status_from_errno(errno);
}

status_t BEntry::GetPath(BPath* path) const
{
  if (path == nullptr)
    return B_BAD_VALUE;
  if (fStatus != B_OK)
    return fStatus;
  return path->SetTo(fPath.c_str());
}

status_t BEntry::GetRef(entry_ref* ref) const
{
  if (ref == nullptr)
    return B_BAD_VALUE;
  if (fStatus != B_OK)
    return fStatus;
  return ref->set_path(fPath.c_str());
}

// buffer must have room for B_FILE_NAME_LENGTH bytes. A name of exactly that length is refused
// because the terminator needs one of them.
status_t BEntry::GetName(char* buffer) const
{
  if (buffer == nullptr)
    return B_BAD_VALUE;
  if (fStatus != B_OK)
    return fStatus;
  std::string leaf = platform::LeafOf(fPath);
  if (leaf.size() >= B_FILE_NAME_LENGTH)
    return B_NAME_TOO_LONG;
  memcpy(buffer, leaf.c_str(), leaf.size() + 1);
  return B_OK;
}

status_t BEntry::GetParent(BEntry* entry) const
{
  if (entry == nullptr)
    return B_BAD_VALUE;
  if (fStatus != B_OK)
    return fStatus;
  if (fPath == "/")
    return B_ENTRY_NOT_FOUND;
  // The parent path is worked out before SetTo clears anything, so entry may be this object.
  // Repeating the call climbs until "/" answers B_ENTRY_NOT_FOUND.
  return entry->SetTo(platform::ParentOf(fPath).c_str());
}

status_t BEntry::GetParent(BDirectory* dir) const
{
  if (dir == nullptr)
    return B_BAD_VALUE;
  if (fStatus != B_OK)
    return fStatus;
  if (fPath == "/")
    return B_ENTRY_NOT_FOUND;
  return dir->SetTo(platform::ParentOf(fPath).c_str());
}

status_t BEntry::Remove()
{
  if (fStatus != B_OK)
    return fStatus;
  struct stat st;
  if (lstat(fPath.c_str(), &st) != 0)
    return status_from_errno(errno);
  // Because lstat does not follow links, a link to a folder is unlinked and its target stays.
  // rmdir refuses a folder that is not empty.
  int result = S_ISDIR(st.st_mode) ? rmdir(fPath.c_str()) : unlink(fPath.c_str());
  if (result != 0)
    return status_from_errno(errno);
  // The sidecar goes only after the node is gone, so a failed removal keeps the attributes. The
  // entry itself stays initialised with its path, and Exists then answers false.
  platform::AttributeStore::ForgetNode(fPath);
  return B_OK;
}

bool BEntry::operator==(const BEntry& other) const
{
  // Compares path text, not nodes: two hard links to one file differ, while two entries that
  // failed with the same status are equal, both having an empty path.
  return fStatus == other.fStatus && fPath == other.fPath;
}
