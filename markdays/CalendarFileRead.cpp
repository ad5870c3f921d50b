/*
 * Reads a file into a string under a size limit. The file is opened first and then examined
 * through its descriptor, so the checks apply to the very file that is read, even if the path is
 * replaced meanwhile.
 */
#include "CalendarFileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool ReadCalendarFile(const std::string& path, size_t limit, std::string* contents, std::string* reason)
{
  // Without O_NONBLOCK, opening a fifo would wait for a writer; O_NOCTTY keeps a terminal from
  // becoming the controlling one.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    *reason = strerror(errno);
    return false;
  }
  struct stat info;
  bool ok = false;
  if (fstat(fd, &info) != 0) {
    *reason = strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    *reason = "not a regular file";
  } else if (static_cast<unsigned long long>(info.st_size) > limit) {
    *reason = "larger than " + std::to_string(limit >> 20) + " MiB";
  } else {
    contents->clear();
    contents->reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    ok = true;
    while (true) {
      ssize_t got = read(fd, buffer, sizeof(buffer));
      // A signal interrupted the read before any data came, so it is simply repeated.
      if (got < 0 && errno == EINTR)
        continue;
      if (got < 0) {
        *reason = strerror(errno);
        ok = false;
        break;
      }
      if (got == 0)
        break;
      // A file that grows while it is read is still held to the limit.
      if (contents->size() + static_cast<size_t>(got) > limit) {
        *reason = "larger than " + std::to_string(limit >> 20) + " MiB";
        ok = false;
        break;
      }
      contents->append(buffer, static_cast<size_t>(got));
    }
  }
  close(fd);
  // After a failed read, contents may hold a partial text.
  return ok;
}
