/*
 * Ties an object to an existing file or folder by its absolute path and reads and writes typed
 * attributes there. The SetTo overloads end in the plain path one, which resolves the path and
 * lets SetToResolved confirm with stat that something is there. No descriptor is held: attribute
 * calls go by path through platform::AttributeStore, with the type code packed in front of the
 * data. GetNextAttrName walks a list of names that is taken once and kept until Unset or
 * RewindAttrs.
 */
#include "Node.h"

#include <String.h>
#include <TypeConstants.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "Directory.h"
#include "Entry.h"
#include "Path.h"
#include "storage/AttributeStore.h"

namespace {

const size_t kCodeLength = 4;
// The longest name whose extended attribute ("user." and the name) the kernel accepts.
const size_t kMaxNameLength = 255 - 5;

status_t CheckName(const char* name)
{
  if (name == nullptr || name[0] == '\0')
    return B_BAD_VALUE;
  if (strlen(name) > kMaxNameLength)
    return B_NAME_TOO_LONG;
  return B_OK;
}

void PutCode(std::string* value, type_code type)
{
  // Type 0x01020304 is stored as the bytes 01 02 03 04 whatever the machine's byte order; GetCode
  // reverses this.
  for (int shift = 24; shift >= 0; shift -= 8) value->push_back(static_cast<char>((type >> shift) & 0xff));
}

type_code GetCode(const std::string& value)
{
  // Unsigned bytes keep values above 0x7f from being sign-extended over the higher ones. The value
  // must hold four bytes, which ReadValue has checked.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(value.data());
  return type_code(p[0]) << 24 | type_code(p[1]) << 16 | type_code(p[2]) << 8 | type_code(p[3]);
}

// Reads the stored value and checks that it holds at least its type code.
status_t ReadValue(const std::string& node, const char* name, std::string* value)
{
  if (status_t status = platform::AttributeStore::Read(node, name, value); status != B_OK)
    return status;
  // Exactly four bytes is valid and means an attribute with empty data.
  return value->size() >= kCodeLength ? B_OK : B_BAD_DATA;
}

}  // namespace

BNode::BNode() : fStatus(B_NO_INIT) {}

BNode::BNode(const char* path) : fStatus(B_NO_INIT)
{
  SetTo(path);
}

BNode::BNode(const entry_ref* ref) : fStatus(B_NO_INIT)
{
  SetTo(ref);
}

BNode::BNode(const BEntry* entry) : fStatus(B_NO_INIT)
{
  SetTo(entry);
}

BNode::BNode(const BDirectory* dir, const char* path) : fStatus(B_NO_INIT)
{
  SetTo(dir, path);
}

// The list of attribute names is not copied, so the copy starts its own walk from the first name.
BNode::BNode(const BNode& other) : BStatable(other), fPath(other.fPath), fStatus(other.fStatus) {}

BNode& BNode::operator=(const BNode& other)
{
  if (this != &other) {
    // The qualified call clears only the state kept here; an override in a derived class is not
    // run.
    BNode::Unset();
    fPath = other.fPath;
    fStatus = other.fStatus;
  }
  return *this;
}

BNode::~BNode() = default;

status_t BNode::SetToResolved(const std::string& path)
{
  BNode::Unset();
  struct stat st;
  // stat follows links, so a link whose target is missing fails here.
  if (stat(path.c_str(), &st) != 0)
    return fStatus = status_from_errno(errno);
  fPath = path;
  return fStatus = B_OK;
}

status_t BNode::SetTo(const char* path)
{
  // A virtual call, so a BFile set through a BNode reference closes its descriptor. From a BNode
  // constructor it runs BNode's own version.
  Unset();
  BPath resolved(path);
  if (resolved.InitCheck() != B_OK)
    return fStatus = resolved.InitCheck();
  return SetToResolved(resolved.Path());
}

status_t BNode::SetTo(const entry_ref* ref)
{
  if (ref == nullptr || ref->path() == nullptr) {
    Unset();
    return fStatus = B_BAD_VALUE;
  }
  std::string path = ref->path();
  return SetTo(path.c_str());
}

status_t BNode::SetTo(const BEntry* entry)
{
  if (entry == nullptr || entry->InitCheck() != B_OK) {
    Unset();
    return fStatus = B_BAD_VALUE;
  }
  std::string path = entry->PathString();
  return SetTo(path.c_str());
}

status_t BNode::SetTo(const BDirectory* dir, const char* path)
{
  if (dir == nullptr || dir->InitCheck() != B_OK || path == nullptr) {
    Unset();
    return fStatus = B_BAD_VALUE;
  }
  // An absolute path ignores the folder, though dir must be valid even then.
  std::string joined = path[0] == '/' ? std::string(path) : dir->PathString() + "/" + path;
  return SetTo(joined.c_str());
}

void BNode::Unset()
{
  fPath.clear();
  fStatus = B_NO_INIT;
  fAttrNames.clear();
  fAttrIndex = 0;
  fAttrsListed = false;
}

status_t BNode::GetStat(struct stat* st) const
{
  if (st == nullptr)
    return B_BAD_VALUE;
  if (fStatus != B_OK)
    return fStatus;
  return stat(fPath.c_str(), st) == 0 ? B_OK : status_from_errno(errno);
}

ssize_t BNode::ReadAttr(const char* name, type_code, off_t offset, void* buffer, size_t length) const
{
  if (fStatus != B_OK)
    return fStatus;
  if (status_t status = CheckName(name); status != B_OK)
    return status;
  if (offset < 0 || (buffer == nullptr && length > 0))
    return B_BAD_VALUE;
  std::string value;
  if (status_t status = ReadValue(fPath, name, &value); status != B_OK)
    return status;
  size_t dataLength = value.size() - kCodeLength;
  // Must come before the subtraction below, which would wrap for an offset past the end. With 10
  // data bytes, offset 8 and length 5 copy 2 bytes, and offset 10 answers 0.
  if (static_cast<uint64>(offset) >= dataLength)
    return 0;
  size_t count = std::min(length, dataLength - static_cast<size_t>(offset));
  memcpy(buffer, value.data() + kCodeLength + offset, count);
  return static_cast<ssize_t>(count);
}

ssize_t BNode::WriteAttr(const char* name, type_code type, off_t offset, const void* buffer, size_t length)
{
  if (fStatus != B_OK)
    return fStatus;
  if (status_t status = CheckName(name); status != B_OK)
    return status;
  // The length is answered as ssize_t, so a larger one could not be told from an error. The offset
  // limit of 2^32 bounds the gap that has to be filled with zeros.
  if (offset < 0 || (buffer == nullptr && length > 0) ||
      length > static_cast<size_t>(std::numeric_limits<ssize_t>::max()) ||
      static_cast<uint64>(offset) > (uint64(1) << 32))
    return B_BAD_VALUE;
  std::string data;
  // The value is written back as a whole, so the old data is read first. A missing attribute
  // counts as empty; any other failure stops before anything is written.
  if (offset > 0) {
    std::string old;
    status_t status = ReadValue(fPath, name, &old);
    if (status == B_OK)
      data = old.substr(kCodeLength);
    else if (status != B_ENTRY_NOT_FOUND)
      return status;
  }
  size_t start = static_cast<size_t>(offset);
  // Only grows the data: 2 bytes written at offset 6 over 4 old bytes give 8, with bytes 4 and 5
  // zero. Over 10 old bytes, bytes 8 and 9 stay.
  if (data.size() < start + length)
    data.resize(start + length, '\0');
  if (length > 0)
    memcpy(data.data() + start, buffer, length);
  std::string value;
  value.reserve(kCodeLength + data.size());
  PutCode(&value, type);
  value += data;
  if (status_t status = platform::AttributeStore::Write(fPath, name, value); status != B_OK)
    return status;
  return static_cast<ssize_t>(length);
}

status_t BNode::GetAttrInfo(const char* name, attr_info* info) const
{
  if (fStatus != B_OK)
    return fStatus;
  if (status_t status = CheckName(name); status != B_OK)
    return status;
  if (info == nullptr)
    return B_BAD_VALUE;
  std::string value;
  if (status_t status = ReadValue(fPath, name, &value); status != B_OK)
    return status;
  info->type = GetCode(value);
  info->size = static_cast<off_t>(value.size() - kCodeLength);
  return B_OK;
}

status_t BNode::RemoveAttr(const char* name)
{
  if (fStatus != B_OK)
    return fStatus;
  if (status_t status = CheckName(name); status != B_OK)
    return status;
  return platform::AttributeStore::Remove(fPath, name);
}

status_t BNode::ReadAttrString(const char* name, BString* result) const
{
  if (result == nullptr)
    return B_BAD_VALUE;
  attr_info info;
  if (status_t status = GetAttrInfo(name, &info); status != B_OK)
    return status;
  std::string text(static_cast<size_t>(info.size), '\0');
  ssize_t read = ReadAttr(name, B_STRING_TYPE, 0, text.data(), text.size());
  if (read < 0)
    return static_cast<status_t>(read);
  // Cuts at the first zero byte, and takes a value stored without one whole. The bound is the
  // count read, as the attribute may have shrunk since GetAttrInfo.
  text.resize(strnlen(text.c_str(), static_cast<size_t>(read)));
  result->SetTo(text.c_str());
  return B_OK;
}

status_t BNode::WriteAttrString(const char* name, const BString* value)
{
  if (value == nullptr)
    return B_BAD_VALUE;
  // The terminating zero is stored too: "abc" makes 4 data bytes, 8 with the type code.
  ssize_t written =
      WriteAttr(name, B_STRING_TYPE, 0, value->String(), static_cast<size_t>(value->Length()) + 1);
  return written < 0 ? static_cast<status_t>(written) : B_OK;
}

status_t BNode::GetNextAttrName(char* buffer)
{
  if (fStatus != B_OK)
    return fStatus;
  if (buffer == nullptr)
    return B_BAD_VALUE;
  // The flag is set only after List succeeds, so a failed listing is tried again on the next call.
  if (!fAttrsListed) {
    if (status_t status = platform::AttributeStore::List(fPath, &fAttrNames); status != B_OK)
      return status;
    fAttrsListed = true;
    fAttrIndex = 0;
  }
  while (fAttrIndex < fAttrNames.size()) {
    const std::string& name = fAttrNames[fAttrIndex++];
    // A name that does not fit with its terminating zero is skipped, since a shortened one would
    // name another attribute or none.
    if (name.size() < B_ATTR_NAME_LENGTH) {
      memcpy(buffer, name.c_str(), name.size() + 1);
      return B_OK;
    }
  }
  return B_ENTRY_NOT_FOUND;
}

status_t BNode::RewindAttrs()
{
  if (fStatus != B_OK)
    return fStatus;
  fAttrsListed = false;
  fAttrNames.clear();
  fAttrIndex = 0;
  return B_OK;
}
