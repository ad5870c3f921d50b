#pragma once

#include <SupportDefs.h>
#include <sys/types.h>

#include <cstdio>  // SEEK_SET, SEEK_CUR, SEEK_END

// A stream of bytes. Read and Write answer the byte count or a negative status code.
class BDataIO {
 public:
  virtual ~BDataIO();
  virtual ssize_t Read(void* buffer, size_t size);
  virtual ssize_t Write(const void* buffer, size_t size);
  // Loop over Read/Write until every byte has moved; an early end of the stream is B_IO_ERROR.
  status_t ReadExactly(void* buffer, size_t size);
  status_t WriteExactly(const void* buffer, size_t size);
};

// A stream with a position: Read and Write go through ReadAt and WriteAt at Position().
class BPositionIO : public BDataIO {
 public:
  ssize_t Read(void* buffer, size_t size) override;
  ssize_t Write(const void* buffer, size_t size) override;

  virtual ssize_t ReadAt(off_t position, void* buffer, size_t size) = 0;
  virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size) = 0;
  // seekMode is SEEK_SET, SEEK_CUR or SEEK_END; answers the new position or a negative status.
  virtual off_t Seek(off_t position, uint32 seekMode) = 0;
  virtual off_t Position() const = 0;
  virtual status_t SetSize(off_t size);
  virtual status_t GetSize(off_t* size) const;
};

// A growing buffer on the heap.
class BMallocIO : public BPositionIO {
 public:
  BMallocIO();
  ~BMallocIO() override;

  ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
  ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
  off_t Seek(off_t position, uint32 seekMode) override;
  off_t Position() const override { return fPosition; }
  status_t SetSize(off_t size) override;
  status_t GetSize(off_t* size) const override;

  void SetBlockSize(size_t blockSize);
  const void* Buffer() const { return fData; }
  size_t BufferLength() const { return fLength; }

  BMallocIO(const BMallocIO&) = delete;
  BMallocIO& operator=(const BMallocIO&) = delete;

 private:
  status_t Reserve(size_t size);

  char* fData = nullptr;
  size_t fLength = 0;
  size_t fCapacity = 0;
  size_t fBlockSize = 256;
  off_t fPosition = 0;
};

// A fixed buffer owned by the caller; writes never go past its end, a const buffer refuses them.
class BMemoryIO : public BPositionIO {
 public:
  BMemoryIO(void* buffer, size_t length);
  BMemoryIO(const void* buffer, size_t length);

  ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
  ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
  off_t Seek(off_t position, uint32 seekMode) override;
  off_t Position() const override { return fPosition; }
  status_t SetSize(off_t size) override;
  status_t GetSize(off_t* size) const override;

 private:
  char* fData;
  size_t fLength;    // bytes in use
  size_t fCapacity;  // bytes of the buffer
  bool fReadOnly;
  off_t fPosition = 0;
};
