#pragma once

#include <DataIO.h>
#include <Node.h>

// A regular file opened for reading and/or writing. openMode is B_READ_ONLY, B_WRITE_ONLY or
// B_READ_WRITE, or'ed with B_CREATE_FILE, B_ERASE_FILE, B_FAIL_IF_EXISTS, B_OPEN_AT_END.
// A new file is made with mode 0644 (less the umask).
class BFile : public BNode, public BPositionIO {
 public:
  BFile();
  BFile(const char* path, uint32 openMode);
  BFile(const entry_ref* ref, uint32 openMode);
  BFile(const BEntry* entry, uint32 openMode);
  BFile(const BDirectory* dir, const char* path, uint32 openMode);
  BFile(const BFile& other);  // shares the open file description
  BFile& operator=(const BFile& other);
  ~BFile() override;

  status_t SetTo(const char* path, uint32 openMode);
  status_t SetTo(const entry_ref* ref, uint32 openMode);
  status_t SetTo(const BEntry* entry, uint32 openMode);
  status_t SetTo(const BDirectory* dir, const char* path, uint32 openMode);
  void Unset() override;

  bool IsReadable() const;
  bool IsWritable() const;

  ssize_t Read(void* buffer, size_t size) override;
  ssize_t Write(const void* buffer, size_t size) override;
  ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
  ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
  off_t Seek(off_t position, uint32 seekMode) override;
  off_t Position() const override;
  status_t SetSize(off_t size) override;
  status_t GetSize(off_t* size) const override;

  status_t GetStat(struct stat* st) const override;
  status_t Sync();

 private:
  int fFd = -1;
  uint32 fMode = 0;
};
