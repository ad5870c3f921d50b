/*
 * Checks the in-memory streams: BMallocIO grows as it is written, BMemoryIO stays within a fixed
 * buffer, and the exact helpers turn a short transfer into an error.
 */
#include <DataIO.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(MallocIO, GrowsReadsBackAndFillsGapsWithZeros)
{
  BMallocIO io;
  // Smaller than the first write, so the buffer must grow by more than one block.
  io.SetBlockSize(3);
  EXPECT_EQ(io.Write("hello", 5), 5);
  EXPECT_EQ(io.Position(), 5);
  EXPECT_EQ(io.WriteAt(8, "!", 1), 1);
  ASSERT_EQ(io.BufferLength(), 9u);
  EXPECT_EQ(std::string(static_cast<const char*>(io.Buffer()), 9), std::string("hello\0\0\0!", 9));
  EXPECT_EQ(io.Seek(1, SEEK_SET), 1);
  char buffer[4] = {};
  EXPECT_EQ(io.Read(buffer, 3), 3);
  EXPECT_STREQ(buffer, "ell");
  EXPECT_EQ(io.ReadAt(9, buffer, 3), 0);
  // The size is 9, so this would land at -11. The position stays 4: seek to 1, then 3 bytes read.
  EXPECT_LT(io.Seek(-20, SEEK_END), 0);
  EXPECT_EQ(io.Position(), 4) << "a refused seek keeps the position";
  ASSERT_EQ(io.SetSize(2), B_OK);
  off_t size;
  ASSERT_EQ(io.GetSize(&size), B_OK);
  EXPECT_EQ(size, 2);
}

TEST(MemoryIO, NeverWritesPastItsBuffer)
{
  char storage[6] = "abcde";
  BMemoryIO io(storage, 5);
  // Only 2 of the 5 bytes remain from offset 3, so the write is cut short.
  EXPECT_EQ(io.WriteAt(3, "XYZ", 3), 2);
  EXPECT_STREQ(storage, "abcXY");
  EXPECT_EQ(io.WriteAt(5, "Q", 1), 0);
  EXPECT_EQ(storage[5], '\0');
  EXPECT_EQ(io.SetSize(6), B_BAD_VALUE);

  const char fixed[] = "const";
  // The cast to const void picks the read-only constructor.
  BMemoryIO reader(static_cast<const void*>(fixed), 5);
  EXPECT_EQ(reader.Write("x", 1), B_NOT_ALLOWED);
  char buffer[8] = {};
  EXPECT_EQ(reader.Read(buffer, sizeof(buffer)), 5);
  EXPECT_STREQ(buffer, "const");
}

TEST(DataIO, ExactHelpersReportAnEarlyEnd)
{
  const char fixed[] = "abc";
  BMemoryIO reader(static_cast<const void*>(fixed), 3);
  char buffer[4];
  EXPECT_EQ(reader.ReadExactly(buffer, 4), B_IO_ERROR);
  BMallocIO writer;
  EXPECT_EQ(writer.WriteExactly("abcd", 4), B_OK);
  EXPECT_EQ(writer.BufferLength(), 4u);
}

}  // namespace
