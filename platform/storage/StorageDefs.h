#pragma once

#include <SupportDefs.h>
#include <sys/types.h>

#define B_FILE_NAME_LENGTH 256
#define B_PATH_NAME_LENGTH 1024
#define B_ATTR_NAME_LENGTH 256

// Open modes of BFile: one access mode, or'ed with any of the flags below it.
enum : uint32 {
  B_READ_ONLY = 0x0000,
  B_WRITE_ONLY = 0x0001,
  B_READ_WRITE = 0x0002,
  B_ACCESS_MODE_MASK = 0x0003,

  B_CREATE_FILE = 0x0200,
  B_ERASE_FILE = 0x0400,
  B_FAIL_IF_EXISTS = 0x0800,
  B_OPEN_AT_END = 0x1000,
};

// What GetAttrInfo reports: the stored type code and the size of the data (without the code).
struct attr_info {
  uint32 type;
  off_t size;
};
