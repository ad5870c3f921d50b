/*
 * Reads files under a size limit without trusting the path to name an ordinary file. The path is
 * opened first and the checks run on the descriptor, so the file that was checked is the one that
 * gets read. Reading then counts the bytes again, since the size from fstat can be out of date by
 * that time.
 */
#include <Errors.h>
#include <RegularFile.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

status_t refuse(const char* path, const char* reason, status_t error)
{
  fprintf(stderr, "'%s' not read: %s\n", path, reason);
  return error;
}

}  // namespace

int open_regular_file(const char* path, size_t limit, status_t* error)
{
  // Non-blocking, so that opening a FIFO returns at once and fstat can tell what it is.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // errno is saved at once, because close and fprintf may overwrite it.
    int err = errno;
    *error = err == ENOENT ? B_ENTRY_NOT_FOUND : refuse(path, strerror(err), status_from_errno(err));
    return -1;
  }
  struct stat info;
  char reason[96];
  if (fstat(fd, &info) != 0) {
    int err = errno;
    close(fd);
    *error = refuse(path, strerror(err), status_from_errno(err));
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    close(fd);
    *error = refuse(path, "not a regular file", B_BAD_TYPE);
    return -1;
  }
  // The negative test comes first, as a negative size cast to unsigned would turn into a huge
  // number. A file of exactly limit bytes is accepted.
  if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > limit) {
    close(fd);
    snprintf(reason, sizeof(reason), "%lld bytes, more than the %zu this file may have",
             static_cast<long long>(info.st_size), limit);
    *error = refuse(path, reason, B_BUFFER_OVERFLOW);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  *error = B_OK;
  return fd;
}

status_t read_regular_file(const char* path, size_t limit, std::string* contents)
{
  contents->clear();
  status_t error;
  int fd = open_regular_file(path, limit, &error);
  if (fd < 0)
    return error;
  char chunk[65536];
  for (;;) {
    ssize_t got = read(fd, chunk, sizeof(chunk));
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0) {
      int err = errno;
      close(fd);
      contents->clear();
      return refuse(path, strerror(err), status_from_errno(err));
    }
    if (got == 0)
      break;
    // Checked before appending, so contents never holds more than limit bytes; on failure it is
    // left empty.
    if (contents->size() + static_cast<size_t>(got) > limit) {
      close(fd);
      contents->clear();
      return refuse(path, "it grew past its size limit while it was read", B_BUFFER_OVERFLOW);
    }
    contents->append(chunk, static_cast<size_t>(got));
  }
  close(fd);
  return B_OK;
}
