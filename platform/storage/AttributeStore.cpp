/*
 * Stores named attributes of a file system node as extended attributes in the "user." namespace,
 * or in a sidecar file beside the node where those are refused or the PLATFORM_ATTRIBUTES variable
 * asks for it. Reads try the extended attribute first and the sidecar second, so Write and Remove
 * deal with both places: an older copy left in one could otherwise come back. Both hold the node's
 * lock across the load, change and save of the sidecar. Readers take no lock, since a save
 * replaces the sidecar by renaming.
 */
#include "storage/AttributeStore.h"

#include <PathMapping.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "storage/Sidecar.h"

namespace platform {

namespace {

const char kPrefix[] = "user.";
// Must equal the length of kPrefix without its terminator; List cuts this many characters off each
// name.
const size_t kPrefixLength = 5;
const char kSidecarSuffix[] = ".attrs";

// Refusals that mean "this file system (or this kind of node) keeps no user attributes", or
// "not one this large": the sidecar takes over.
bool RefusesXattr(int error)
{
  // ENODATA is left out on purpose: it means the attribute is absent, not refused, and Read and
  // Remove handle it on their own.
  return error == ENOTSUP || error == EPERM || error == E2BIG || error == ENOSPC;
}

std::string XattrName(const char* name)
{
  return std::string(kPrefix) + name;
}

// Holds an advisory lock on the node for a read-modify-write, so two writers of one node (two
// threads or two programs) do not lose each other's attributes.
class NodeLock {
 public:
  // The node is opened just to have a descriptor for flock, and O_NONBLOCK keeps a FIFO from
  // holding up the open. If the open fails, the caller goes on without a lock. Each open has its
  // own lock, so a second NodeLock on the same node in one thread would wait forever;
  // SidecarUpdate therefore leaves locking to Write and Remove.
  explicit NodeLock(const std::string& node) : fFd(open(node.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK))
  {
    if (fFd >= 0)
      while (flock(fFd, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~NodeLock()
  {
    // Closing the descriptor also gives up the lock, so there is no separate unlock.
    if (fFd >= 0)
      close(fFd);
  }
  // A copy would close the same descriptor a second time.
  NodeLock(const NodeLock&) = delete;
  NodeLock& operator=(const NodeLock&) = delete;

 private:
  int fFd;
};

// Asks for the size, makes room, then reads. error receives 0 or the raw errno, which Read needs
// to tell an absent attribute from a refusal.
status_t ReadXattr(const std::string& node, const char* name, std::string* value, int* error)
{
  std::string xname = XattrName(name);
  // The limit keeps a writer that goes on enlarging the value from holding the reader here; after
  // the fourth try the caller gets ERANGE.
  for (int attempt = 0; attempt < 4; attempt++) {
    ssize_t size = getxattr(node.c_str(), xname.c_str(), nullptr, 0);
    if (size < 0)
      break;
    value->resize(static_cast<size_t>(size));
    ssize_t got = getxattr(node.c_str(), xname.c_str(), value->data(), value->size());
    if (got >= 0) {
      // The value may have shrunk since its size was asked for, so the string is cut to the bytes
      // delivered.
      value->resize(static_cast<size_t>(got));
      *error = 0;
      return B_OK;
    }
    if (errno != ERANGE)  // ERANGE: it grew between the two calls
      break;
  }
  *error = errno;
  return status_from_errno(errno);
}

status_t SidecarRead(const std::string& node, const char* name, std::string* value)
{
  std::string path = AttributeStore::SidecarPath(node);
  if (path.empty())
    return B_NOT_SUPPORTED;
  std::vector<Sidecar::Entry> entries;
  if (status_t status = Sidecar::Load(path, &entries); status != B_OK)
    return status;
  for (const auto& [key, stored] : entries) {
    if (key == name) {
      *value = stored;
      return B_OK;
    }
  }
  return B_ENTRY_NOT_FOUND;
}

// Sets (value non-null) or removes one attribute of the sidecar; B_ENTRY_NOT_FOUND when a
// removal finds nothing.
status_t SidecarUpdate(const std::string& node, const char* name, const std::string* value)
{
  std::string path = AttributeStore::SidecarPath(node);
  if (path.empty())
    return B_NOT_SUPPORTED;
  std::vector<Sidecar::Entry> entries;
  if (status_t status = Sidecar::Load(path, &entries); status != B_OK)
    return status;  // a damaged sidecar is kept for inspection, not overwritten
  auto found = std::find_if(entries.begin(), entries.end(),
                            [name](const Sidecar::Entry& entry) { return entry.first == name; });
  if (value == nullptr) {
    if (found == entries.end())
      return B_ENTRY_NOT_FOUND;
    entries.erase(found);
  } else if (found != entries.end()) {
    found->second = *value;
  } else {
    entries.emplace_back(name, *value);
  }
  // Removing the last entry saves an empty list, which deletes the sidecar file.
  return Sidecar::Save(path, entries);
}

bool SidecarExists(const std::string& node)
{
  std::string path = AttributeStore::SidecarPath(node);
  return !path.empty() && access(path.c_str(), F_OK) == 0;
}

}  // namespace

bool AttributeStore::SidecarForced()
{
  const char* mode = getenv("PLATFORM_ATTRIBUTES");
  return mode != nullptr && strcmp(mode, "sidecar") == 0;
}

std::string AttributeStore::SidecarPath(const std::string& node)
{
  std::string leaf = LeafOf(node);
  if (leaf.empty())
    return std::string();
  std::string parent = ParentOf(node);
  // "/srv/a.txt" gives "/srv/.a.txt.attrs". A parent of "/" is replaced by nothing, so "/a" gives
  // "/.a.attrs" without a double slash.
  return (parent == "/" ? "" : parent) + "/." + leaf + kSidecarSuffix;
}

bool AttributeStore::IsSidecar(const std::string& folder, const char* leaf)
{
  size_t length = strlen(leaf);
  size_t suffix = sizeof(kSidecarSuffix) - 1;
  // The shortest match is a dot, one character of the owner's name and the six of ".attrs", eight
  // in all.
  if (length < 2 + suffix || leaf[0] != '.')
    return false;
  // A temporary of an interrupted save ends in "~" and six more characters.
  const char* tilde = strrchr(leaf, '~');
  // ".a.attrs~x1y2z3" is judged as ".a.attrs": the part from the tilde on is seven characters long
  // and is left out of length.
  if (tilde != nullptr && strlen(tilde) == 7)
    length = static_cast<size_t>(tilde - leaf);
  if (length < 2 + suffix || strncmp(leaf + length - suffix, kSidecarSuffix, suffix) != 0)
    return false;
  std::string owner(leaf + 1, length - 1 - suffix);
  std::string ownerPath = (folder == "/" ? "" : folder) + "/" + owner;
  // The owner must exist, so a user's own file that merely has such a name still shows up in
  // listings.
  return access(ownerPath.c_str(), F_OK) == 0;
}

void AttributeStore::ForgetNode(const std::string& node)
{
  // Without this, a new node created later under the same name would take over the old one's
  // attributes.
  std::string path = SidecarPath(node);
  if (!path.empty())
    unlink(path.c_str());
}

status_t AttributeStore::Read(const std::string& node, const char* name, std::string* value)
{
  if (SidecarForced())
    return SidecarRead(node, name, value);
  int error = 0;
  status_t status = ReadXattr(node, name, value, &error);
  if (status == B_OK)
    return B_OK;
  // The file system supports attributes but lacks this one; it may still sit in the sidecar
  // because its value was once too large.
  if (error == ENODATA)
    return SidecarExists(node) ? SidecarRead(node, name, value) : B_ENTRY_NOT_FOUND;
  if (RefusesXattr(error))
    return SidecarRead(node, name, value);
  return status;
}

status_t AttributeStore::Write(const std::string& node, const char* name, const std::string& value)
{
  NodeLock lock(node);
  if (SidecarForced())
    return SidecarUpdate(node, name, &value);
  if (setxattr(node.c_str(), XattrName(name).c_str(), value.data(), value.size(), 0) == 0) {
    // A value that once had to go to the sidecar must not shadow the new one later.
    if (SidecarExists(node))
      SidecarUpdate(node, name, nullptr);
    return B_OK;
  }
  int error = errno;
  if (!RefusesXattr(error))
    return status_from_errno(error);
  // The node may still carry an earlier, smaller value. Read asks there first and would return it
  // instead of the one about to go into the sidecar.
  if (error == E2BIG || error == ENOSPC)
    removexattr(node.c_str(), XattrName(name).c_str());
  return SidecarUpdate(node, name, &value);
}

status_t AttributeStore::Remove(const std::string& node, const char* name)
{
  NodeLock lock(node);
  if (SidecarForced())
    return SidecarUpdate(node, name, nullptr);
  bool removed = removexattr(node.c_str(), XattrName(name).c_str()) == 0;
  int error = removed ? 0 : errno;
  // An absent or refused extended attribute is no failure yet, because the sidecar may hold the
  // value.
  if (!removed && error != ENODATA && !RefusesXattr(error))
    return status_from_errno(error);
  if (SidecarExists(node)) {
    status_t status = SidecarUpdate(node, name, nullptr);
    // One copy removed is enough for success: a sidecar that holds only other attributes answers
    // B_ENTRY_NOT_FOUND, which counts only if the extended attribute was not there either.
    if (status == B_OK || (removed && status == B_ENTRY_NOT_FOUND))
      return B_OK;
    return status;
  }
  return removed ? B_OK : B_ENTRY_NOT_FOUND;
}

status_t AttributeStore::List(const std::string& node, std::vector<std::string>* names)
{
  names->clear();
  if (!SidecarForced()) {
    std::string buffer;
    ssize_t size = listxattr(node.c_str(), nullptr, 0);
    if (size > 0) {
      buffer.resize(static_cast<size_t>(size));
      size = listxattr(node.c_str(), buffer.data(), buffer.size());
    }
    if (size < 0 && !RefusesXattr(errno))
      return status_from_errno(errno);
    // The buffer holds names that each end in a zero byte. "user.comment" has length 12, yields
    // "comment", and the next name starts 13 bytes on. Names of other namespaces, and a bare
    // "user.", are passed over.
    for (size_t start = 0; size > 0 && start < static_cast<size_t>(size);) {
      const char* entry = buffer.data() + start;
      size_t length = strnlen(entry, static_cast<size_t>(size) - start);
      if (length > kPrefixLength && strncmp(entry, kPrefix, kPrefixLength) == 0)
        names->emplace_back(entry + kPrefixLength, length - kPrefixLength);
      start += length + 1;
    }
  }
  std::string path = SidecarPath(node);
  if (path.empty())
    return B_OK;
  std::vector<Sidecar::Entry> entries;
  if (status_t status = Sidecar::Load(path, &entries); status != B_OK)
    return status;
  // A name present in both places is listed once.
  for (const auto& entry : entries)
    if (std::find(names->begin(), names->end(), entry.first) == names->end())
      names->push_back(entry.first);
  return B_OK;
}

}  // namespace platform
