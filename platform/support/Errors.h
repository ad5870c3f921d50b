#pragma once

#include <cstdint>

// Status codes: B_OK is zero, every error is negative. A failed system call maps to the code of
// its condition with status_from_errno(); a condition without a code of its own stays the negated
// errno, which status_string() reads as the system's text.
enum : int32_t {
  B_OK = 0,
  B_NO_ERROR = 0,
  B_GENERAL_ERROR_BASE = INT32_MIN,

  B_ERROR = -1,
  B_NO_MEMORY = B_GENERAL_ERROR_BASE + 0,
  B_IO_ERROR,
  B_PERMISSION_DENIED,
  B_BAD_INDEX,
  B_BAD_TYPE,
  B_BAD_VALUE,
  B_MISMATCHED_VALUES,
  B_NAME_NOT_FOUND,
  B_NAME_IN_USE,
  B_TIMED_OUT,
  B_INTERRUPTED,
  B_WOULD_BLOCK,
  B_CANCELED,
  B_NO_INIT,
  B_NOT_INITIALIZED = B_NO_INIT,
  B_BUSY = B_GENERAL_ERROR_BASE + 14,
  B_NOT_ALLOWED,
  B_BAD_DATA,
  B_DONT_DO_THAT,
  B_UNSUPPORTED,
  B_BAD_PORT_ID,
  B_BAD_THREAD_ID,
  B_BAD_TEAM_ID,
  B_BAD_HANDLER,
  B_BAD_REPLY,
  B_DUPLICATE_REPLY,
  B_MESSAGE_TO_SELF,
  B_MISMATCHED_PROTOCOL,
  B_ENTRY_NOT_FOUND,
  B_FILE_EXISTS,
  B_NOT_A_DIRECTORY,
  B_IS_A_DIRECTORY,
  B_DIRECTORY_NOT_EMPTY,
  B_NAME_TOO_LONG,
  B_READ_ONLY_DEVICE,
  B_DEVICE_FULL,
  B_LINK_LIMIT,
  B_BUFFER_OVERFLOW,
  B_NO_TRANSLATOR,
  B_ILLEGAL_DATA,
  B_ALREADY_RUNNING,
  B_BAD_SCRIPT_SYNTAX,
  B_NOT_SUPPORTED = B_UNSUPPORTED,
};

// A readable text for a status code (or a negated errno), for traces and error messages.
const char* status_string(int32_t status);

// Maps errno (as set by a failed system call) to the matching status code.
int32_t status_from_errno(int err);
