/*
 * Opens folders, walks their entries, and finds or creates things inside them. Each way of naming
 * a folder ends in the SetTo that takes a path, which drops the previous state, checks that the
 * path leads to a folder and records the outcome in fStatus. The listing is opened by the first
 * GetNextEntry and stays with the object until Unset or destruction, so iteration is shared state:
 * counting entries also moves it. Relative paths are joined to the folder's own path before use.
 */
#include "Directory.h"

#include <PathMapping.h>
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "Entry.h"
#include "File.h"
#include "Path.h"
#include "storage/AttributeStore.h"

namespace {

// The header keeps the handle as void*, so its users need not include dirent.h.
DIR* Listing(void* handle)
{
  return static_cast<DIR*>(handle);
}

}  // namespace

BDirectory::BDirectory() = default;

BDirectory::BDirectory(const char* path)
{
  SetTo(path);
}

BDirectory::BDirectory(const entry_ref* ref)
{
  SetTo(ref);
}

BDirectory::BDirectory(const BEntry* entry)
{
  SetTo(entry);
}

BDirectory::BDirectory(const BDirectory* dir, const char* path)
{
  SetTo(dir, path);
}

// A copy starts its own listing at the first entry.
BDirectory::BDirectory(const BDirectory& other) : BNode(other) {}

BDirectory& BDirectory::operator=(const BDirectory& other)
{
  // Unset runs before other is read, so assigning an object to itself has to be skipped.
  if (this != &other) {
    Unset();
    BNode::operator=(other);
  }
  return *this;
}

BDirectory::~BDirectory()
{
  if (fListing != nullptr)
    closedir(Listing(fListing));
}

// Any failure leaves the object without its former folder and listing, with the error in fStatus.
status_t BDirectory::SetTo(const char* path)
{
  Unset();
  BPath resolved(path);
  if (resolved.InitCheck() != B_OK)
    return fStatus = resolved.InitCheck();
  struct stat st;
  // stat follows symbolic links, so a link to a folder is accepted.
  if (stat(resolved.Path(), &st) != 0)
    return fStatus = status_from_errno(errno);
  if (!S_ISDIR(st.st_mode))
    return fStatus = B_NOT_A_DIRECTORY;
  return SetToResolved(resolved.Path());
}

status_t BDirectory::SetTo(const entry_ref* ref)
{
  if (ref == nullptr || ref->path() == nullptr) {
    Unset();
    return fStatus = B_BAD_VALUE;
  }
  std::string path = ref->path();
  return SetTo(path.c_str());
}

status_t BDirectory::SetTo(const BEntry* entry)
{
  if (entry == nullptr || entry->InitCheck() != B_OK) {
    Unset();
    return fStatus = B_BAD_VALUE;
  }
  std::string path = entry->PathString();
  return SetTo(path.c_str());
}

status_t BDirectory::SetTo(const BDirectory* dir, const char* path)
{
  if (dir == nullptr || dir->InitCheck() != B_OK || path == nullptr) {
    Unset();
    return fStatus = B_BAD_VALUE;
  }
  // dir may be this very object: the joined path is complete before SetTo unsets anything.
  std::string joined = dir->Resolve(path);
  return SetTo(joined.c_str());
}

void BDirectory::Unset()
{
  if (fListing != nullptr)
    closedir(Listing(fListing));
  // Clearing the handle keeps the destructor from closing it again and makes the next GetNextEntry
  // open a new listing.
  fListing = nullptr;
  BNode::Unset();
}

std::string BDirectory::Resolve(const char* path) const
{
  if (path == nullptr)
    return std::string();
  if (path[0] == '/')
    return path;
  // In "/srv", "a/b" becomes "/srv/a/b". The root contributes an empty string, so "a" becomes "/a"
  // rather than "//a".
  return (fPath == "/" ? "" : fPath) + "/" + path;
}

status_t BDirectory::GetEntry(BEntry* entry) const
{
  if (entry == nullptr)
    return B_BAD_VALUE;
  if (fStatus != B_OK)
    return fStatus;
  return entry->SetTo(fPath.c_str());
}

status_t BDirectory::OpenListing()
{
  if (fListing != nullptr)
    return B_OK;
  DIR* listing = opendir(fPath.c_str());
  if (listing == nullptr)
    return status_from_errno(errno);
  fListing = listing;
  return B_OK;
}

// Each call advances the listing past skipped names to the next real entry. The listing has moved
// on even if setting entry fails, so another call continues with the following name.
status_t BDirectory::GetNextEntry(BEntry* entry, bool traverse)
{
  if (entry == nullptr)
    return B_BAD_VALUE;
  if (fStatus != B_OK)
    return fStatus;
  if (status_t status = OpenListing(); status != B_OK)
    return status;
  while (true) {
    // readdir returns null both at the end and on failure, and only errno tells them apart. It is
    // cleared on every pass because the sidecar check may have set it.
    errno = 0;
    dirent* item = readdir(Listing(fListing));
    if (item == nullptr)
      return errno == 0 ? B_ENTRY_NOT_FOUND : status_from_errno(errno);
    if (strcmp(item->d_name, ".") == 0 || strcmp(item->d_name, "..") == 0)
      continue;
    if (platform::AttributeStore::IsSidecar(fPath, item->d_name))
      continue;
    return entry->SetTo(Resolve(item->d_name).c_str(), traverse);
  }
}

status_t BDirectory::GetNextRef(entry_ref* ref)
{
  if (ref == nullptr)
    return B_BAD_VALUE;
  BEntry entry;
  if (status_t status = GetNextEntry(&entry); status != B_OK)
    return status;
  return entry.GetRef(ref);
}

status_t BDirectory::Rewind()
{
  if (fStatus != B_OK)
    return fStatus;
  // With no listing open there is nothing to do, as a new one starts at the first entry anyway.
  if (fListing != nullptr)
    rewinddir(Listing(fListing));
  return B_OK;
}

// Counts by walking the listing, so a walk in progress starts over at the first entry afterwards.
// Before a successful SetTo the result is the negative status, not a count.
int32 BDirectory::CountEntries()
{
  if (fStatus != B_OK)
    return fStatus;
  Rewind();
  int32 count = 0;
  BEntry entry;
  while (GetNextEntry(&entry) == B_OK) count++;
  Rewind();
  return count;
}

status_t BDirectory::FindEntry(const char* path, BEntry* entry, bool traverse) const
{
  if (path == nullptr || entry == nullptr)
    return B_BAD_VALUE;
  if (fStatus != B_OK)
    return fStatus;
  // A local entry is used so that the caller's one changes only on success.
  BEntry found(Resolve(path).c_str(), traverse);
  if (found.InitCheck() != B_OK)
    return found.InitCheck();
  // A BEntry is valid even when nothing exists at its path, as long as the folder above does, so
  // existence needs its own check.
  if (!found.Exists())
    return B_ENTRY_NOT_FOUND;
  *entry = found;
  return B_OK;
}

bool BDirectory::Contains(const char* path) const
{
  BEntry entry;
  return FindEntry(path, &entry) == B_OK;
}

status_t BDirectory::CreateFile(const char* path, BFile* file, bool failIfExists)
{
  if (path == nullptr)
    return B_BAD_VALUE;
  if (fStatus != B_OK)
    return fStatus;
  uint32 mode = B_READ_WRITE | B_CREATE_FILE | (failIfExists ? uint32(B_FAIL_IF_EXISTS) : 0u);
  BFile created(Resolve(path).c_str(), mode);
  if (created.InitCheck() != B_OK)
    return created.InitCheck();
  // The caller's file is touched only after the new one opened successfully.
  if (file != nullptr)
    *file = created;
  return B_OK;
}

status_t BDirectory::CreateDirectory(const char* path, BDirectory* dir)
{
  if (path == nullptr)
    return B_BAD_VALUE;
  if (fStatus != B_OK)
    return fStatus;
  BPath target(Resolve(path).c_str());
  if (target.InitCheck() != B_OK)
    return target.InitCheck();
  // mkdir makes just the last folder of the path; unlike in create_directory, the folders above
  // must already exist.
  if (mkdir(target.Path(), 0755) != 0)
    return status_from_errno(errno);
  return dir == nullptr ? B_OK : dir->SetTo(target.Path());
}

status_t create_directory(const char* path, mode_t mode)
{
  BPath target(path);
  if (target.InitCheck() != B_OK)
    return target.InitCheck();
  std::string full = target.Path();
  // Make every folder from the top down; only the last error matters.
  for (size_t slash = full.find('/', 1);; slash = full.find('/', slash + 1)) {
    std::string part = slash == std::string::npos ? full : full.substr(0, slash);
    // For "/a/b/c" the passes make "/a", "/a/b" and finally "/a/b/c". Levels that exist are passed
    // over; any other error stops the walk, and the folders made so far remain.
    if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST)
      return status_from_errno(errno);
    if (slash == std::string::npos)
      break;
  }
  struct stat st;
  // EEXIST is also reported when a plain file has the name, so the result is checked to be a
  // folder.
  if (stat(full.c_str(), &st) != 0)
    return status_from_errno(errno);
  return S_ISDIR(st.st_mode) ? B_OK : B_NOT_A_DIRECTORY;
}
