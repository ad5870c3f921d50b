/*
 * Pins down the status codes, their texts and their mapping from errno, and then a few clock and
 * thread calls of the same layer. The code tests walk tables, so a new error belongs in kCodes
 * and, if an errno leads to it, in the mapping table as well. The remaining tests compare calls
 * with each other or with the system's own answer.
 */
#include <Errors.h>
#include <OS.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>

namespace {

// Only codes listed here are checked for clashes. B_OK is left out because it is zero and would
// fail the negative check.
const int32_t kCodes[] = {B_NO_MEMORY,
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
                          B_BUSY,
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
                          B_ERROR};

// Every error is negative, none shares its value or its text with another, none is "unknown":
// a trace must tell one failure from another.
TEST(StatusCodes, AreDistinctNegativeAndNamed)
{
  std::map<int32_t, int> values;
  std::map<std::string, int32_t> texts;
  // Takes the fallback text from a number outside the list, so the test need not spell out its
  // wording.
  const std::string unknown = status_string(0x7654321);
  for (int32_t code : kCodes) {
    EXPECT_LT(code, 0);
    // The map creates a missing counter as 0 and the postfix increment returns the old count: 0
    // the first time a value is seen, 1 for a duplicate.
    EXPECT_EQ(values[code]++, 0) << "two codes share the value " << code;
    std::string text = status_string(code);
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text, unknown) << code;
    // A failed emplace keeps the earlier entry, so the iterator names the code that used this text
    // first and the message can show both.
    auto [it, added] = texts.emplace(text, code);
    EXPECT_TRUE(added) << code << " and " << it->second << " both read \"" << text << "\"";
  }
  EXPECT_STREQ(status_string(B_OK), "No error");
  // A negated errno reads as the system's own text.
  EXPECT_STREQ(status_string(-EPIPE), strerror(EPIPE));
}

struct ErrnoCase {
  int err;
  int32_t status;
};

TEST(StatusCodes, FromErrnoMapsTheConditionsTheLayerNames)
{
  // The mapping is not one to one: EACCES and EPERM share a status, as do ENOENT and ENODATA, so
  // the errno cannot be recovered from it. EPIPE stands for a condition without a code of its own,
  // which comes back negated and which status_string can still put into words.
  const ErrnoCase kCases[] = {{0, B_OK},
                              {ENOMEM, B_NO_MEMORY},
                              {EACCES, B_PERMISSION_DENIED},
                              {EPERM, B_PERMISSION_DENIED},
                              {ENOENT, B_ENTRY_NOT_FOUND},
                              {ENODATA, B_ENTRY_NOT_FOUND},
                              {EEXIST, B_FILE_EXISTS},
                              {ENOTDIR, B_NOT_A_DIRECTORY},
                              {EISDIR, B_IS_A_DIRECTORY},
                              {ENOTEMPTY, B_DIRECTORY_NOT_EMPTY},
                              {ENAMETOOLONG, B_NAME_TOO_LONG},
                              {EROFS, B_READ_ONLY_DEVICE},
                              {ENOSPC, B_DEVICE_FULL},
                              {ELOOP, B_LINK_LIMIT},
                              {ERANGE, B_BUFFER_OVERFLOW},
                              {EINVAL, B_BAD_VALUE},
                              {ETIMEDOUT, B_TIMED_OUT},
                              {EINTR, B_INTERRUPTED},
                              {EAGAIN, B_WOULD_BLOCK},
                              {EBUSY, B_BUSY},
                              {ENOTSUP, B_UNSUPPORTED},
                              {EIO, B_IO_ERROR},
                              {EPIPE, -EPIPE}};
  for (const ErrnoCase& c : kCases) EXPECT_EQ(status_from_errno(c.err), c.status) << strerror(c.err);
}

TEST(Clock, SnoozeWaitsAtLeastItsTimeOnTheMonotonicClock)
{
  bigtime_t before = system_time();
  // Times are in microseconds, so this waits 3 ms. Only the lower bound is checked, because a busy
  // machine may wake the thread much later.
  EXPECT_EQ(snooze(3000), B_OK);
  bigtime_t after = system_time();
  EXPECT_GE(after - before, 3000);
  // A zero or negative time is accepted as a wait that is already over, not refused as a bad
  // value.
  EXPECT_EQ(snooze(0), B_OK);
  EXPECT_EQ(snooze(-5), B_OK);
  EXPECT_GE(system_time(), after);
}

TEST(Threads, FindThreadAnswersForTheCallerOnly)
{
  // A null name asks for the calling thread; the id must be positive, since negative values are
  // errors, and the same on each call.
  thread_id self = find_thread(nullptr);
  EXPECT_GT(self, 0);
  EXPECT_EQ(find_thread(nullptr), self);
  // Lookup by name finds nothing, and says so with an error in place of an id.
  EXPECT_EQ(find_thread("any name"), B_NAME_NOT_FOUND);
  EXPECT_EQ(current_team(), static_cast<team_id>(getpid()));
}

}  // namespace
