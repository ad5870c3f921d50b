/*
 * Wraps one POSIX descriptor so that a regular file can be opened, read, written, resized and
 * synced. The SetTo overloads reduce their argument to a path string and end in the one taking a
 * plain path, which closes the old descriptor, opens the new one and stores descriptor, mode and
 * path only once its checks have passed. The I/O calls then work on that descriptor and answer a
 * status when it is absent or the system call fails.
 */
#include "File.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "Directory.h"
#include "Entry.h"
#include "Path.h"

namespace {

int OpenFlags(uint32 openMode)
{
  int flags = O_CLOEXEC;
  switch (openMode & B_ACCESS_MODE_MASK) {
    case B_WRITE_ONLY:
      flags |= O_WRONLY;
      break;
    case B_READ_WRITE:
      flags |= O_RDWR;
      break;
    // Any other access value opens read-only, which is also how IsReadable and IsWritable judge
    // it.
    default:
      flags |= O_RDONLY;
      break;
  }
  if (openMode & B_CREATE_FILE)
    flags |= O_CREAT;
  if (openMode & B_ERASE_FILE)
    flags |= O_TRUNC;
  // O_EXCL is defined only together with O_CREAT, so B_FAIL_IF_EXISTS alone has no effect.
  if ((openMode & B_FAIL_IF_EXISTS) && (openMode & B_CREATE_FILE))
    flags |= O_EXCL;
  if (openMode & B_OPEN_AT_END)
    flags |= O_APPEND;
  return flags;
}

}  // namespace

BFile::BFile() = default;

BFile::BFile(const char* path, uint32 openMode)
{
  SetTo(path, openMode);
}

BFile::BFile(const entry_ref* ref, uint32 openMode)
{
  SetTo(ref, openMode);
}

BFile::BFile(const BEntry* entry, uint32 openMode)
{
  SetTo(entry, openMode);
}

BFile::BFile(const BDirectory* dir, const char* path, uint32 openMode)
{
  SetTo(dir, path, openMode);
}

// Each object closes its own descriptor number, yet both share one file position: a Seek on one
// moves the other.
BFile::BFile(const BFile& other) : BNode(other), BPositionIO()
{
  if (other.fFd >= 0) {
    fFd = fcntl(other.fFd, F_DUPFD_CLOEXEC, 0);
    fMode = other.fMode;
    if (fFd < 0)
      fStatus = status_from_errno(errno);
  }
}

BFile& BFile::operator=(const BFile& other)
{
  if (this != &other) {
    // Closes the old descriptor first; the BNode assignment below knows nothing of it and would
    // leave it open.
    Unset();
    BNode::operator=(other);
    if (other.fFd >= 0) {
      fFd = fcntl(other.fFd, F_DUPFD_CLOEXEC, 0);
      fMode = other.fMode;
      if (fFd < 0)
        fStatus = status_from_errno(errno);
    }
  }
  return *this;
}

BFile::~BFile()
{
  if (fFd >= 0)
    close(fFd);
}

status_t BFile::SetTo(const char* path, uint32 openMode)
{
  Unset();
  BPath resolved(path);
  if (resolved.InitCheck() != B_OK)
    return fStatus = resolved.InitCheck();
  int fd = open(resolved.Path(), OpenFlags(openMode), 0644);
  if (fd < 0)
    return fStatus = status_from_errno(errno);
  struct stat st;
  if (fstat(fd, &st) != 0) {
    // close may overwrite errno, so the fstat error is saved before it.
    int error = errno;
    close(fd);
    return fStatus = status_from_errno(error);
  }
  // A folder opens without error when read-only, so the mode has to be checked.
  if (S_ISDIR(st.st_mode)) {
    close(fd);
    return fStatus = B_IS_A_DIRECTORY;
  }
  fFd = fd;
  fMode = openMode;
  fPath = resolved.Path();
  return fStatus = B_OK;
}

status_t BFile::SetTo(const entry_ref* ref, uint32 openMode)
{
  if (ref == nullptr || ref->path() == nullptr) {
    Unset();
    return fStatus = B_BAD_VALUE;
  }
  std::string path = ref->path();
  return SetTo(path.c_str(), openMode);
}

status_t BFile::SetTo(const BEntry* entry, uint32 openMode)
{
  if (entry == nullptr || entry->InitCheck() != B_OK) {
    Unset();
    return fStatus = B_BAD_VALUE;
  }
  std::string path = entry->PathString();
  return SetTo(path.c_str(), openMode);
}

status_t BFile::SetTo(const BDirectory* dir, const char* path, uint32 openMode)
{
  if (dir == nullptr || dir->InitCheck() != B_OK || path == nullptr) {
    Unset();
    return fStatus = B_BAD_VALUE;
  }
  // "a.txt" in "/data" opens "/data/a.txt"; an absolute path ignores the folder, though dir must
  // be valid even then.
  std::string joined = path[0] == '/' ? std::string(path) : dir->PathString() + "/" + path;
  return SetTo(joined.c_str(), openMode);
}

void BFile::Unset()
{
  if (fFd >= 0)
    close(fFd);
  // Without this reset a second Unset or the destructor would close a number that may by then
  // belong to another file.
  fFd = -1;
  fMode = 0;
  BNode::Unset();
}

bool BFile::IsReadable() const
{
  return fFd >= 0 && (fMode & B_ACCESS_MODE_MASK) != B_WRITE_ONLY;
}

bool BFile::IsWritable() const
{
  uint32 access = fMode & B_ACCESS_MODE_MASK;
  return fFd >= 0 && (access == B_WRITE_ONLY || access == B_READ_WRITE);
}

ssize_t BFile::Read(void* buffer, size_t size)
{
  // The status can be B_OK with no descriptor, as after a SetTo through a BNode reference, which
  // sets only the path; B_NO_INIT is answered then.
  if (fFd < 0)
    return fStatus == B_OK ? B_NO_INIT : fStatus;
  ssize_t got;
  // Only a call interrupted before it moved any data is repeated; a short count is passed on, and
  // 0 means the end.
  while ((got = read(fFd, buffer, size)) < 0 && errno == EINTR) {
  }
  return got < 0 ? status_from_errno(errno) : got;
}

ssize_t BFile::Write(const void* buffer, size_t size)
{
  if (fFd < 0)
    return fStatus == B_OK ? B_NO_INIT : fStatus;
  ssize_t written;
  while ((written = write(fFd, buffer, size)) < 0 && errno == EINTR) {
  }
  return written < 0 ? status_from_errno(errno) : written;
}

ssize_t BFile::ReadAt(off_t position, void* buffer, size_t size)
{
  if (fFd < 0)
    return fStatus == B_OK ? B_NO_INIT : fStatus;
  if (position < 0)
    return B_BAD_VALUE;
  ssize_t got;
  // pread leaves the file position alone, so ReadAt does not disturb a run of Read calls.
  while ((got = pread(fFd, buffer, size, position)) < 0 && errno == EINTR) {
  }
  return got < 0 ? status_from_errno(errno) : got;
}

ssize_t BFile::WriteAt(off_t position, const void* buffer, size_t size)
{
  if (fFd < 0)
    return fStatus == B_OK ? B_NO_INIT : fStatus;
  if (position < 0)
    return B_BAD_VALUE;
  ssize_t written;
  while ((written = pwrite(fFd, buffer, size, position)) < 0 && errno == EINTR) {
  }
  return written < 0 ? status_from_errno(errno) : written;
}

off_t BFile::Seek(off_t position, uint32 seekMode)
{
  if (fFd < 0)
    return fStatus == B_OK ? B_NO_INIT : fStatus;
  off_t result = lseek(fFd, position, static_cast<int>(seekMode));
  return result < 0 ? status_from_errno(errno) : result;
}

off_t BFile::Position() const
{
  if (fFd < 0)
    return fStatus == B_OK ? B_NO_INIT : fStatus;
  off_t result = lseek(fFd, 0, SEEK_CUR);
  return result < 0 ? status_from_errno(errno) : result;
}

status_t BFile::SetSize(off_t size)
{
  if (fFd < 0)
    return fStatus == B_OK ? B_NO_INIT : fStatus;
  if (size < 0)
    return B_BAD_VALUE;
  return ftruncate(fFd, size) == 0 ? B_OK : status_from_errno(errno);
}

status_t BFile::GetSize(off_t* size) const
{
  return BStatable::GetSize(size);
}

status_t BFile::GetStat(struct stat* st) const
{
  if (st == nullptr)
    return B_BAD_VALUE;
  if (fFd < 0)
    return fStatus == B_OK ? B_NO_INIT : fStatus;
  // Asks the descriptor, not the path as BNode does, so it still describes the open file after a
  // rename or removal.
  return fstat(fFd, st) == 0 ? B_OK : status_from_errno(errno);
}

status_t BFile::Sync()
{
  if (fFd < 0)
    return fStatus == B_OK ? B_NO_INIT : fStatus;
  return fsync(fFd) == 0 ? B_OK : status_from_errno(errno);
}
