/*
 * Exercises the string, list and lock classes at their edges: positions out of range, buffers
 * written from outside and a lock contended by two threads. The string and list tests run each
 * step on the result of the one before, so a changed line shifts the later expectations.
 */
#include <List.h>
#include <Locker.h>
#include <String.h>
#include <TestHome.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(BStringTest, EditingOperationsKeepBytesAndBounds)
{
  BString s("Hello");
  s << ", " << int32(42) << '!';
  EXPECT_STREQ(s.String(), "Hello, 42!");
  EXPECT_EQ(s.FindFirst("42"), 7);
  EXPECT_EQ(s.FindFirst("nope"), B_ERROR);
  EXPECT_EQ(s.IFindFirst("hello"), 0);
  s.Truncate(5).Prepend(">").Append("<");
  EXPECT_STREQ(s.String(), ">Hello<");
  // Positions past the end are clamped: removing at 100 does nothing and inserting at 1000
  // appends.
  s.Remove(100, 3).Insert("x", 1000);
  EXPECT_STREQ(s.String(), ">Hello<x");
  EXPECT_EQ(s.ByteAt(-1), 0);
  EXPECT_EQ(s.ByteAt(99), 0);
  BString formatted;
  formatted.SetToFormat("%04d/%02d", 996, 5);
  EXPECT_EQ(formatted, "0996/05");
  BString bounded("abcdef", 3);
  EXPECT_EQ(bounded.Length(), 3);
  BString replaced("a-b-c");
  // The inserted dashes are not searched again, or the replacement would never end.
  replaced.ReplaceAll("-", "--");
  EXPECT_EQ(replaced, "a--b--c");
}

TEST(BStringTest, LockBufferTakesTheWrittenLength)
{
  BString s;
  char* buffer = s.LockBuffer(32);
  strcpy(buffer, "written");
  // Without a length argument the string is measured up to the NUL that strcpy wrote, giving 7 and
  // not 32.
  s.UnlockBuffer();
  EXPECT_EQ(s.Length(), 7);
  EXPECT_EQ(s, "written");
}

TEST(BListTest, IndexedOperationsRefuseOutOfRange)
{
  int a = 1, b = 2, c = 3;
  BList list;
  EXPECT_TRUE(list.AddItem(&a));
  EXPECT_TRUE(list.AddItem(&c));
  EXPECT_TRUE(list.AddItem(&b, 1));
  EXPECT_FALSE(list.AddItem(&b, 5));
  ASSERT_EQ(list.CountItems(), 3);
  EXPECT_EQ(list.ItemAt(1), &b);
  EXPECT_EQ(list.ItemAt(3), nullptr);
  EXPECT_EQ(list.ItemAt(-1), nullptr);
  EXPECT_EQ(list.IndexOf(&c), 2);
  // The cast selects removal by index; the pointer overload would look for an item instead.
  EXPECT_EQ(list.RemoveItem(int32(0)), &a);
  EXPECT_EQ(list.RemoveItem(int32(7)), nullptr);
  EXPECT_TRUE(list.RemoveItem(&c));
  EXPECT_FALSE(list.HasItem(&c));
  EXPECT_EQ(list.CountItems(), 1);
}

TEST(BLockerTest, RecursiveAndExclusiveAcrossThreads)
{
  BLocker lock;
  ASSERT_TRUE(lock.Lock());
  // The same thread may lock again, but must then unlock as many times.
  ASSERT_TRUE(lock.Lock());
  EXPECT_EQ(lock.CountLocks(), 2);
  std::atomic<bool> otherTried{false};
  std::atomic<bool> otherGotIt{false};
  std::thread other([&] {
    EXPECT_EQ(lock.LockWithTimeout(20000), B_TIMED_OUT);
    // IsLocked answers for the calling thread, so it is false here while the main thread holds the
    // lock.
    EXPECT_FALSE(lock.IsLocked());
    otherTried = true;
    // Blocks until the main thread has released both of its locks.
    lock.Lock();
    otherGotIt = true;
    lock.Unlock();
  });
  // Held until the other thread has given up waiting, however late it started.
  EXPECT_TRUE(WaitFor([&] { return otherTried.load(); }));
  lock.Unlock();
  EXPECT_TRUE(lock.IsLocked());  // still held once
  EXPECT_EQ(lock.CountLocks(), 1);
  EXPECT_FALSE(otherGotIt.load());
  lock.Unlock();
  other.join();
  EXPECT_TRUE(otherGotIt.load());
}
