#pragma once

#include <Statable.h>
#include <StorageDefs.h>

#include <string>
#include <vector>

class BDirectory;
class BEntry;
class BString;
struct entry_ref;

// A file or folder on disk with typed attributes. Attribute "name" of type T is the extended
// attribute "user.name" holding the four bytes of T (most significant first) and then the data.
// Where the file system refuses user attributes, a hidden sidecar file beside the node holds
// them instead (docs/attributes.md); callers see no difference.
class BNode : public BStatable {
 public:
  BNode();
  BNode(const char* path);
  BNode(const entry_ref* ref);
  BNode(const BEntry* entry);
  BNode(const BDirectory* dir, const char* path);
  BNode(const BNode& other);
  BNode& operator=(const BNode& other);
  ~BNode() override;

  status_t InitCheck() const { return fStatus; }
  // The node must exist: a missing one answers B_ENTRY_NOT_FOUND.
  status_t SetTo(const char* path);
  status_t SetTo(const entry_ref* ref);
  status_t SetTo(const BEntry* entry);
  status_t SetTo(const BDirectory* dir, const char* path);
  virtual void Unset();

  status_t GetStat(struct stat* st) const override;

  // Reads up to length bytes of the data from offset on; answers the bytes read (0 at or past
  // the end) or a negative status, B_ENTRY_NOT_FOUND when the attribute is missing. The stored
  // type is not compared with type. Bytes of buffer past the data keep what they held.
  ssize_t ReadAttr(const char* name, type_code type, off_t offset, void* buffer, size_t length) const;
  // Offset 0 replaces the whole value; a later offset keeps the bytes around the written range
  // (a gap is filled with zeros). The stored type becomes type. Answers length or a status.
  ssize_t WriteAttr(const char* name, type_code type, off_t offset, const void* buffer, size_t length);
  status_t GetAttrInfo(const char* name, attr_info* info) const;
  status_t RemoveAttr(const char* name);
  status_t ReadAttrString(const char* name, BString* result) const;
  status_t WriteAttrString(const char* name, const BString* value);

  // Attribute names one by one (buffer of B_ATTR_NAME_LENGTH bytes); B_ENTRY_NOT_FOUND after
  // the last. The list is taken on the first call after SetTo or RewindAttrs.
  status_t GetNextAttrName(char* buffer);
  status_t RewindAttrs();

  // The absolute path of the node ("" while unset); for the platform's own use.
  const std::string& PathString() const { return fPath; }

 protected:
  // Sets the node to an already resolved absolute path of an existing entry.
  status_t SetToResolved(const std::string& path);

  std::string fPath;
  status_t fStatus;

 private:
  std::vector<std::string> fAttrNames;
  size_t fAttrIndex = 0;
  bool fAttrsListed = false;
};
