/*
 * Stores a node's attributes as name and value pairs in one file beside it. The format is an
 * eight-byte mark, then for each entry a length and the name, a length and the value. Load reads
 * and parses the file, and Save formats the whole list and replaces the file in one step, so a
 * change to one attribute means writing them all.
 */
#include "storage/Sidecar.h"

#include <RegularFile.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

const char kMagic[] = "CLVATTR1";
const size_t kMagicLength = 8;
// Far above anything the programs store; a larger length can only be damage.
const uint32 kMaxLength = 64u << 20;

// Reads four bytes, lowest first, and moves position past them. position must not exceed
// bytes.size(), or the unsigned subtraction would wrap. True also promises that length more bytes
// are present, so the caller's substr is never cut short.
bool TakeLength(const std::string& bytes, size_t* position, uint32* length)
{
  if (bytes.size() - *position < 4)
    return false;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data() + *position);
  *length = uint32(p[0]) | uint32(p[1]) << 8 | uint32(p[2]) << 16 | uint32(p[3]) << 24;
  *position += 4;
  return *length <= kMaxLength && bytes.size() - *position >= *length;
}

void PutLength(std::string* out, size_t length)
{
  for (int shift = 0; shift < 32; shift += 8) out->push_back(static_cast<char>((length >> shift) & 0xff));
}

}  // namespace

status_t Sidecar::Parse(const std::string& bytes, std::vector<Entry>* entries)
{
  entries->clear();
  if (bytes.size() < kMagicLength || bytes.compare(0, kMagicLength, kMagic) != 0)
    return B_BAD_DATA;
  size_t position = kMagicLength;
  // The mark alone is a valid, empty list. An entry "a" with value "hi" takes 4 + 1 + 4 + 2 = 11
  // bytes, so position goes from 8 to 19.
  while (position < bytes.size()) {
    uint32 nameLength, valueLength;
    if (!TakeLength(bytes, &position, &nameLength) || nameLength == 0)
      return B_BAD_DATA;
    std::string name = bytes.substr(position, nameLength);
    position += nameLength;
    if (name.find('\0') != std::string::npos || !TakeLength(bytes, &position, &valueLength))
      return B_BAD_DATA;
    entries->emplace_back(std::move(name), bytes.substr(position, valueLength));
    position += valueLength;
  }
  return B_OK;
}

std::string Sidecar::Format(const std::vector<Entry>& entries)
{
  std::string out(kMagic, kMagicLength);
  for (const auto& [name, value] : entries) {
    PutLength(&out, name.size());
    out += name;
    PutLength(&out, value.size());
    out += value;
  }
  return out;
}

status_t Sidecar::Load(const std::string& path, std::vector<Entry>* entries)
{
  entries->clear();
  std::string bytes;
  status_t status = read_regular_file(path.c_str(), kSidecarFileLimit, &bytes);
  // A node without a sidecar simply has no attributes.
  if (status == B_ENTRY_NOT_FOUND)
    return B_OK;
  if (status != B_OK)
    return status;
  status = Parse(bytes, entries);
  if (status != B_OK)
    fprintf(stderr, "attributes: the sidecar '%s' is damaged; its attributes are not used\n", path.c_str());
  return status;
}

status_t Sidecar::Save(const std::string& path, const std::vector<Entry>& entries)
{
  // No entries means no file; one that is already gone counts as success.
  if (entries.empty())
    return unlink(path.c_str()) == 0 || errno == ENOENT ? B_OK : status_from_errno(errno);
  // The temporary file lies in the same folder because rename cannot cross file systems. Readers
  // of path see either the old contents or the new ones.
  std::string temporary = path + "~XXXXXX";
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0)
    return status_from_errno(errno);
  std::string bytes = Format(entries);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR)
        continue;
      int error = errno;
      close(fd);
      unlink(temporary.c_str());
      return status_from_errno(error);
    }
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    done += static_cast<size_t>(written);
  }
  (void)fchmod(fd, 0644);
  // The data is flushed before the rename, so a failed flush leaves the old file in place. The
  // first error is the one kept.
  int error = fsync(fd) != 0 ? errno : 0;
  if (close(fd) != 0 && error == 0)
    error = errno;
  if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0)
    error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    return status_from_errno(error);
  }
  return B_OK;
}

}  // namespace platform
