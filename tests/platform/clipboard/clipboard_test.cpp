/*
 * Checks BClipboard against the desktop clipboard that lies beneath be_clipboard. PutText and
 * ReadText go through the lock, edit, commit and unlock cycle, while DesktopText asks the desktop
 * side directly, so a test can compare both ends. The tests share be_clipboard and the desktop's
 * text, so each one puts its own text first or, in the lock test, before it reads any. Every Lock
 * needs its Unlock, or the next test's thread would start with a level still held.
 */
#include <Clipboard.h>
#include <Message.h>
#include <TypeConstants.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "app/DesktopClipboard.h"

namespace {

void PutText(BClipboard* clipboard, const std::string& text)
{
  // ASSERT_* returns from the function it stands in, which must be void; a failure here ends
  // PutText but not the test that called it.
  ASSERT_TRUE(clipboard->Lock());
  ASSERT_EQ(clipboard->Clear(), B_OK);
  ASSERT_EQ(
      clipboard->Data()->AddData("text/plain", B_MIME_TYPE, text.data(), static_cast<ssize_t>(text.size())),
      B_OK);
  ASSERT_EQ(clipboard->Commit(), B_OK);
  clipboard->Unlock();
}

// The text the clipboard holds for whoever locks it next ("<none>" when it holds none).
std::string ReadText(BClipboard* clipboard)
{
  // A failed lock gets a text of its own, so a failing comparison tells it apart from an empty
  // clipboard.
  if (!clipboard->Lock())
    return "<not locked>";
  const void* data = nullptr;
  ssize_t size = 0;
  std::string text = "<none>";
  // FindData hands out a pointer into the message's data, so the bytes are copied into text before
  // the lock is given up.
  if (clipboard->Data()->FindData("text/plain", B_MIME_TYPE, &data, &size) == B_OK)
    text.assign(static_cast<const char*>(data), static_cast<size_t>(size));
  clipboard->Unlock();
  return text;
}

std::string DesktopText()
{
  std::string text;
  BPrivate::desktop_clipboard().GetText(&text);
  return text;
}

TEST(Clipboard, CommittedTextGoesToTheDesktopClipboardWithoutATerminatingZero)
{
  PutText(be_clipboard, "2024/03/07 09:05");
  EXPECT_EQ(DesktopText(), "2024/03/07 09:05");
  EXPECT_EQ(ReadText(be_clipboard), "2024/03/07 09:05");
  ASSERT_TRUE(be_clipboard->Lock());
  const void* data = nullptr;
  ssize_t size = 0;
  ASSERT_EQ(be_clipboard->Data()->FindData("text/plain", B_MIME_TYPE, &data, &size), B_OK);
  // Ten characters of date, a blank and five of time make 16; a terminating zero sent along would
  // give 17.
  EXPECT_EQ(size, 16);
  be_clipboard->Unlock();
}

TEST(Clipboard, TextAnotherProgramPutOnTheDesktopIsWhatTheClipboardHolds)
{
  PutText(be_clipboard, "ours");
  ASSERT_EQ(BPrivate::desktop_clipboard().SetText("from elsewhere"), B_OK);
  EXPECT_EQ(ReadText(be_clipboard), "from elsewhere");
  // Unchanged desktop text does not throw away what this program committed with it.
  ASSERT_TRUE(be_clipboard->Lock());
  // There is no Clear before this, so the number is added beside the text that came from the
  // desktop.
  be_clipboard->Data()->AddInt32("extra", 7);
  ASSERT_EQ(be_clipboard->Commit(), B_OK);
  be_clipboard->Unlock();
  ASSERT_TRUE(be_clipboard->Lock());
  EXPECT_EQ(be_clipboard->Data()->GetInt32("extra", 0), 7);
  be_clipboard->Unlock();
}

TEST(Clipboard, ChangesCountOnlyOnceCommitted)
{
  PutText(be_clipboard, "kept");
  ASSERT_TRUE(be_clipboard->Lock());
  be_clipboard->Clear();
  // The length 7 covers "dropped" without its zero. Unlock then follows with no Commit, so the
  // next lock finds "kept" again.
  be_clipboard->Data()->AddData("text/plain", B_MIME_TYPE, "dropped", 7);
  be_clipboard->Unlock();
  EXPECT_EQ(ReadText(be_clipboard), "kept");
  EXPECT_EQ(DesktopText(), "kept");

  ASSERT_TRUE(be_clipboard->Lock());
  be_clipboard->Clear();
  // Revert undoes the Clear within the same lock, so the text is found again without unlocking
  // first.
  EXPECT_EQ(be_clipboard->Revert(), B_OK);
  const void* data = nullptr;
  ssize_t size = 0;
  EXPECT_EQ(be_clipboard->Data()->FindData("text/plain", B_MIME_TYPE, &data, &size), B_OK);
  be_clipboard->Unlock();
}

TEST(Clipboard, TheLockIsRecursiveAndBelongsToOneThread)
{
  ASSERT_TRUE(be_clipboard->Lock());
  ASSERT_TRUE(be_clipboard->Lock());
  EXPECT_TRUE(be_clipboard->IsLocked());
  // These start as the opposite of what is expected, so a value the thread failed to set cannot
  // pass.
  bool lockedThere = true;
  BMessage* dataThere = reinterpret_cast<BMessage*>(1);
  status_t clearThere = B_OK;
  // Joined before the results are checked, so the locals need no lock of their own.
  std::thread([&] {
    lockedThere = be_clipboard->IsLocked();
    dataThere = be_clipboard->Data();
    clearThere = be_clipboard->Clear();
  }).join();
  EXPECT_FALSE(lockedThere);
  EXPECT_EQ(dataThere, nullptr);
  EXPECT_EQ(clearThere, B_NOT_ALLOWED);

  be_clipboard->Unlock();
  EXPECT_TRUE(be_clipboard->IsLocked());  // one level is still held
  be_clipboard->Unlock();
  EXPECT_FALSE(be_clipboard->IsLocked());
  // Without the lock there is no data to touch: Data gives null and Commit is refused, even on the
  // thread that held it a moment ago.
  EXPECT_EQ(be_clipboard->Data(), nullptr);
  EXPECT_EQ(be_clipboard->Commit(), B_NOT_ALLOWED);

  // Free again: another thread takes it and finds what was committed.
  PutText(be_clipboard, "handed on");
  std::string seen;
  std::thread([&] { seen = ReadText(be_clipboard); }).join();
  EXPECT_EQ(seen, "handed on");
}

TEST(Clipboard, AClipboardOfItsOwnLeavesTheDesktopAlone)
{
  PutText(be_clipboard, "desktop");
  // Text committed under another name must not reach the desktop, nor may the desktop's text
  // replace it on the next lock.
  BClipboard own("notes");
  EXPECT_STREQ(own.Name(), "notes");
  PutText(&own, "private");
  EXPECT_EQ(ReadText(&own), "private");
  EXPECT_EQ(DesktopText(), "desktop");
  EXPECT_EQ(ReadText(be_clipboard), "desktop");
}

}  // namespace
