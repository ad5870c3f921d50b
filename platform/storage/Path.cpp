/*
 * Holds an absolute path together with a status, and hands the text out only while that status is
 * B_OK. The constructors, Append and the other SetTo overloads pass through the SetTo that takes a
 * folder and a leaf, where the text is joined, resolved and checked for length before it is
 * stored.
 */
#include "Path.h"

#include <PathMapping.h>

#include "Directory.h"
#include "Entry.h"
#include "StorageDefs.h"

namespace {

// Paths longer than the programs' fixed buffers are refused, so a copy into one never overruns.
status_t CheckLength(const std::string& path)
{
  // A length equal to the limit is refused too, which leaves room for the terminating zero.
  if (path.size() >= B_PATH_NAME_LENGTH)
    return B_NAME_TOO_LONG;
  size_t start = 0;
  // Measures the pieces between slashes: "/a/bc" gives the lengths 0, 1 and 2.
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos)
      end = path.size();
    if (end - start >= B_FILE_NAME_LENGTH)
      return B_NAME_TOO_LONG;
    start = end + 1;
  }
  return B_OK;
}

}  // namespace

BPath::BPath() : fStatus(B_NO_INIT) {}

BPath::BPath(const char* dir, const char* leaf, bool normalize) : fStatus(B_NO_INIT)
{
  SetTo(dir, leaf, normalize);
}

BPath::BPath(const BDirectory* dir, const char* leaf, bool normalize) : fStatus(B_NO_INIT)
{
  SetTo(dir, leaf, normalize);
}

BPath::BPath(const entry_ref* ref) : fStatus(B_NO_INIT)
{
  SetTo(ref);
}

BPath::BPath(const BEntry* entry) : fStatus(B_NO_INIT)
{
  SetTo(entry);
}

BPath::BPath(const BPath& other) = default;
BPath& BPath::operator=(const BPath& other) = default;
BPath::~BPath() = default;

BPath& BPath::operator=(const char* path)
{
  // Null gives B_NO_INIT here, where SetTo would answer B_BAD_VALUE.
  if (path == nullptr)
    Unset();
  else
    SetTo(path);
  return *this;
}

status_t BPath::SetTo(const char* dir, const char* leaf, bool)
{
  // Cleared first, so a failure below leaves no old path behind. dir and leaf must therefore not
  // point into this object's own path.
  Unset();
  if (dir == nullptr || dir[0] == '\0')
    return fStatus = B_BAD_VALUE;
  std::string joined = dir;
  if (leaf != nullptr) {
    if (leaf[0] == '/')
      return fStatus = B_BAD_VALUE;
    joined += "/";
    joined += leaf;
  }
  std::string resolved = platform::ResolvePath(joined.c_str());
  if (resolved.empty())
    return fStatus = B_ERROR;
  if (status_t status = CheckLength(resolved); status != B_OK)
    return fStatus = status;
  fPath = resolved;
  return fStatus = B_OK;
}

status_t BPath::SetTo(const BDirectory* dir, const char* leaf, bool normalize)
{
  if (dir == nullptr || dir->InitCheck() != B_OK) {
    Unset();
    return fStatus = B_BAD_VALUE;
  }
  std::string base = dir->PathString();
  return SetTo(base.c_str(), leaf, normalize);
}

status_t BPath::SetTo(const entry_ref* ref)
{
  if (ref == nullptr || ref->path() == nullptr) {
    Unset();
    return fStatus = B_BAD_VALUE;
  }
  std::string base = ref->path();
  return SetTo(base.c_str());
}

status_t BPath::SetTo(const BEntry* entry)
{
  if (entry == nullptr || entry->InitCheck() != B_OK) {
    Unset();
    return fStatus = B_BAD_VALUE;
  }
  std::string base = entry->PathString();
  return SetTo(base.c_str());
}

void BPath::Unset()
{
  fPath.clear();
  fStatus = B_NO_INIT;
}

status_t BPath::Append(const char* path, bool normalize)
{
  if (fStatus != B_OK)
    return fStatus;
  if (path == nullptr || path[0] == '/')
    return B_BAD_VALUE;
  if (path[0] == '\0')
    return B_OK;
  // SetTo clears fPath before it reads its arguments, so it is given a copy, which also serves to
  // restore the path.
  std::string base = fPath;
  status_t status = SetTo(base.c_str(), path, normalize);
  if (status != B_OK) {
    // A failed append leaves the path as it was, so a caller can report it.
    fPath = base;
    fStatus = B_OK;
  }
  return status;
}

status_t BPath::GetParent(BPath* parent) const
{
  if (parent == nullptr)
    return B_BAD_VALUE;
  if (fStatus != B_OK)
    return fStatus;
  if (fPath == "/")
    return B_ENTRY_NOT_FOUND;
  // A separate string, so parent may be this same object.
  std::string above = platform::ParentOf(fPath);
  return parent->SetTo(above.c_str());
}

const char* BPath::Path() const
{
  return fStatus == B_OK ? fPath.c_str() : nullptr;
}

const char* BPath::Leaf() const
{
  if (fStatus != B_OK)
    return nullptr;
  // In "/a/bc" the last slash is at 2 and the answer is "bc"; for "/" it is "". The pointer leads
  // into fPath and holds only while this object is unchanged.
  size_t slash = fPath.rfind('/');
  return fPath.c_str() + slash + 1;
}

bool BPath::operator==(const BPath& other) const
{
  // Two objects that failed with different statuses are unequal, though both paths are empty.
  return fStatus == other.fStatus && fPath == other.fPath;
}

bool BPath::operator==(const char* path) const
{
  if (path == nullptr)
    return fStatus != B_OK;
  // The argument is compared as it stands, without being resolved first.
  return fStatus == B_OK && fPath == path;
}
