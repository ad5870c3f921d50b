/*
 * Checks the typed getters and setters of Prefs against the raw attribute bytes. Stored shows what
 * a put left in the file as type code, colon and data, while SetByHand plants data without going
 * through the setters, so reads also meet texts without a terminator and broken messages.
 */
#include <Message.h>

#include <string>

#include "PrefsTestSupport.h"

// The typed reads and writes that callers may use beyond the program's own keys.
namespace {

using StoreValues = PrefsTest;

TEST_F(StoreValues, NumbersAndTextsRoundTripAndMissingOnesTakeTheirDefault)
{
  Prefs* prefs = Start();
  int32 number = -123456;
  ASSERT_TRUE(prefs->PutInt("count", &number));
  EXPECT_EQ(Stored("count"), Long(-123456));
  int32 read = 0;
  const int32 fallback = 9;
  ASSERT_TRUE(prefs->GetInt("count", &read, &fallback));
  EXPECT_EQ(read, -123456);
  ASSERT_TRUE(prefs->GetInt("other", &read, &fallback));
  EXPECT_EQ(read, 9);
  EXPECT_EQ(Stored("other"), Long(9)) << "a missing key is created with its default";

  ASSERT_TRUE(prefs->PutStr("name", "Almer"));
  // The length is passed because the literal would otherwise end at its zero byte: 5 characters of
  // CSTR:, 5 of Almer and 1 zero make 11.
  EXPECT_EQ(Stored("name"), std::string("CSTR:Almer\0", 11)) << "the text with its zero byte";
  char buffer[Prefs::kMaxStr];
  ASSERT_TRUE(prefs->GetStr("name", buffer, "none"));
  EXPECT_STREQ(buffer, "Almer");
  ASSERT_TRUE(prefs->GetStr("title", buffer, "none"));
  EXPECT_STREQ(buffer, "none");
  EXPECT_EQ(Stored("title"), std::string("CSTR:none\0", 10));
  EXPECT_FALSE(prefs->LoadError);
}

TEST_F(StoreValues, AStoredTextAlwaysEndsInsideTheBuffer)
{
  Prefs* prefs = Start();
  std::string longText(400, 'x');  // no zero byte anywhere
  ASSERT_TRUE(SetByHand("title", "CSTR", longText));
  char buffer[Prefs::kMaxStr + 8];
  // The 8 spare bytes and the y filling expose an overrun: the terminator belongs at index kMaxStr
  // - 1, so index kMaxStr must still hold y.
  memset(buffer, 'y', sizeof(buffer));
  ASSERT_TRUE(prefs->GetStr("title", buffer, "none"));
  EXPECT_EQ(strlen(buffer), Prefs::kMaxStr - 1);
  EXPECT_EQ(buffer[Prefs::kMaxStr], 'y') << "nothing written past the buffer";

  ASSERT_TRUE(SetByHand("short", "CSTR", "ab"));
  // Filled again because the stored ab has no zero byte: unless the read adds one, the text runs
  // on into the y bytes.
  memset(buffer, 'y', sizeof(buffer));
  ASSERT_TRUE(prefs->GetStr("short", buffer, "none"));
  EXPECT_STREQ(buffer, "ab");
}

TEST_F(StoreValues, AMessageIsStoredFlattenedAndReadBack)
{
  Prefs* prefs = Start();
  BMessage message('kzCL');
  message.AddInt32("_MenuItem", 3);
  message.AddString("_LangFilePath", "/somewhere/Calvoria.deDE");
  message.AddRect("frame", BRect(1, 2, 3, 4));
  testing::internal::CaptureStdout();
  ASSERT_TRUE(prefs->PutMsg("last_choice", &message));
  std::string trace = testing::internal::GetCapturedStdout();
  EXPECT_NE(trace.find("Message.Size= "), std::string::npos) << trace;

  std::string flattened;
  // Flattening the same message again yields the bytes to expect after the type code.
  ASSERT_EQ(message.Flatten(&flattened), B_OK);
  EXPECT_EQ(Stored("last_choice"), "MSGG:" + flattened);

  BMessage read;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(prefs->GetMsg("last_choice", &read));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(read.what, static_cast<uint32>('kzCL'));
  EXPECT_EQ(read.GetInt32("_MenuItem", 0), 3);
  EXPECT_STREQ(read.GetString("_LangFilePath", ""), "/somewhere/Calvoria.deDE");
  BRect frame;
  ASSERT_EQ(read.FindRect("frame", &frame), B_OK);
  EXPECT_EQ(frame.bottom, 4);
  EXPECT_FALSE(prefs->LoadError);
}

TEST_F(StoreValues, AMissingOrMalformedMessageLeavesTheCallersMessage)
{
  Prefs* prefs = Start();
  BMessage read('keep');
  read.AddInt32("n", 1);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(prefs->GetMsg("nothing", &read));
  std::string trace = testing::internal::GetCapturedStdout();
  EXPECT_NE(trace.find("! err msg \n"), std::string::npos) << trace;
  EXPECT_TRUE(prefs->LoadError);

  // The type is right but the 23 bytes are no message, so the true below speaks for the attribute
  // read alone. A caller must look at the message to learn whether it was filled.
  ASSERT_TRUE(SetByHand("broken", "MSGG", std::string("\x01\x02garbage-not-a-message", 23)));
  testing::internal::CaptureStdout();
  EXPECT_TRUE(prefs->GetMsg("broken", &read)) << "a read that went through answers true";
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(read.what, static_cast<uint32>('keep'));
  EXPECT_EQ(read.GetInt32("n", 0), 1);
}

}  // namespace
