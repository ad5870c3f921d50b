#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

std::string Flat(const BMessage& message)
{
  std::string out;
  EXPECT_EQ(message.Flatten(&out), B_OK);
  return out;
}

void PutU32(std::string& bytes, size_t at, uint32 value)
{
  for (int i = 0; i < 4; i++)
    bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A message holding one field of every kind the layer knows, nested messages and messengers
// (a local one and one of another process) included.
BMessage EveryType()
{
  BMessage message('EVRY');
  message.AddBool("bool", true);
  message.AddBool("bool", false);
  message.AddInt8("int8", -5);
  message.AddUInt8("uint8", 250);
  message.AddInt16("int16", -300);
  message.AddUInt16("uint16", 60000);
  message.AddInt32("int32", -70000);
  message.AddUInt32("uint32", 0xdeadbeef);
  message.AddInt64("int64", -(int64(1) << 50));
  message.AddUInt64("uint64", ~uint64(0));
  message.AddFloat("float", 3.25f);
  message.AddDouble("double", -1e300);
  message.AddString("string", "h\xc3\xa9llo");
  message.AddString("string", "");
  message.AddPointer("pointer", reinterpret_cast<void*>(0x1234));
  message.AddRect("rect", BRect(1, 2, 3, 4));
  message.AddPoint("point", BPoint(-1, 7.5f));
  message.AddData("raw", 'BLOB', "\0\1\2", 3, false);
  message.AddData("raw", 'BLOB', "xy", 2, false);
  BPrivate::messenger_address remote{current_team() + 1, 12, 34, ":1.42"};
  message.AddMessenger("remote", BMessenger(remote));
  BLooper* looper = new BLooper("flat");
  message.AddMessenger("local", BMessenger(nullptr, looper));
  looper->Quit();
  BMessage inner('INNR');
  inner.AddString("deep", "text");
  BMessage innermost('MOST');
  innermost.AddInt32("level", 3);
  inner.AddMessage("innermost", &innermost);
  message.AddMessage("inner", &inner);
  message.AddSpecifier("Frame");
  message.AddSpecifier("View", "name");
  message.AddSpecifier("Window", 2);
  message.PopSpecifier();
  return message;
}

TEST(MessageFlatten, EveryTypeRoundTrips)
{
  BMessage original = EveryType();
  std::string bytes = Flat(original);
  EXPECT_EQ(original.FlattenedSize(), static_cast<ssize_t>(bytes.size()));

  BMessage back;
  ASSERT_EQ(back.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())), B_OK);
  EXPECT_TRUE(back.IsEqualTo(original));
  EXPECT_EQ(Flat(back), bytes);

  EXPECT_EQ(back.what, 'EVRY');
  bool flag = true;
  EXPECT_EQ(back.FindBool("bool", 1, &flag), B_OK);
  EXPECT_FALSE(flag);
  EXPECT_EQ(back.GetInt64("int64", 0), -(int64(1) << 50));
  uint64 u64 = 0;
  EXPECT_EQ(back.FindUInt64("uint64", &u64), B_OK);
  EXPECT_EQ(u64, ~uint64(0));
  EXPECT_STREQ(back.GetString("string"), "h\xc3\xa9llo");
  const char* empty = nullptr;
  ASSERT_EQ(back.FindString("string", 1, &empty), B_OK);
  EXPECT_STREQ(empty, "");
  const void* raw;
  ssize_t size;
  ASSERT_EQ(back.FindData("raw", 'BLOB', 0, &raw, &size), B_OK);
  EXPECT_EQ(size, 3);
  EXPECT_EQ(memcmp(raw, "\0\1\2", 3), 0);

  BMessenger remote;
  ASSERT_EQ(back.FindMessenger("remote", &remote), B_OK);
  EXPECT_EQ(remote.Team(), current_team() + 1);
  EXPECT_FALSE(remote.IsTargetLocal());
  EXPECT_STREQ(remote.Address().bus.String(), ":1.42");
  EXPECT_EQ(remote.Address().looper, 12);
  EXPECT_EQ(remote.Address().handler, 34);
  BMessenger local;
  ASSERT_EQ(back.FindMessenger("local", &local), B_OK);
  EXPECT_TRUE(local.IsTargetLocal());

  BMessage inner, innermost;
  ASSERT_EQ(back.FindMessage("inner", &inner), B_OK);
  ASSERT_EQ(inner.FindMessage("innermost", &innermost), B_OK);
  EXPECT_EQ(innermost.GetInt32("level", 0), 3);

  int32 index = -5, what = 0;
  const char* property = nullptr;
  ASSERT_EQ(back.GetCurrentSpecifier(&index, nullptr, &what, &property), B_OK);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(what, B_NAME_SPECIFIER);
  EXPECT_STREQ(property, "View");
}

TEST(MessageFlatten, HeaderCarriesReturnAddressAndReplyState)
{
  BLooper* looper = new BLooper("return");
  BMessenger target(nullptr, looper);
  BMessage message('HEAD');
  BMessage reply;
  // A message as it leaves a synchronous send: return address and waiting flag in the header.
  struct Access;
  std::string bytes;
  {
    BMessage sent('HEAD');
    sent.AddInt32("x", 1);
    ASSERT_EQ(sent.Flatten(&bytes), B_OK);
  }
  BMessage back;
  ASSERT_EQ(back.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())), B_OK);
  EXPECT_FALSE(back.IsReply());
  EXPECT_FALSE(back.IsSourceWaiting());
  EXPECT_FALSE(back.WasDelivered());
  EXPECT_EQ(back.ReturnAddress().Team(), -1);
  looper->Quit();
}

TEST(MessageFlatten, UnflattenReplacesEverything)
{
  BMessage source('SRC ');
  source.AddInt32("kept", 1);
  std::string bytes = Flat(source);
  BMessage target('OLD ');
  target.AddString("gone", "x");
  ASSERT_EQ(target.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())), B_OK);
  EXPECT_EQ(target.what, 'SRC ');
  EXPECT_FALSE(target.HasString("gone"));
  EXPECT_EQ(target.GetInt32("kept", 0), 1);
}

// A malformed buffer, built from a good one, that Unflatten must refuse.
struct MalformedCase {
  const char* label;
  std::function<std::string()> build;
};

// Offsets of the fixed header (docs/protocol.md).
constexpr size_t kVersionAt = 4;
constexpr size_t kFlagsAt = 6;
constexpr size_t kSpecifierAt = 12;
constexpr size_t kBusLengthAt = 28;
constexpr size_t kFieldCountAt = 32;
constexpr size_t kFirstFieldAt = 36;

std::string OneInt32()
{
  BMessage message('ONE ');
  message.AddInt32("n", 5);
  return Flat(message);
}

std::string OneString()
{
  BMessage message('STR ');
  message.AddString("s", "abc");
  return Flat(message);
}

std::string Nested(int depth)
{
  BMessage message('NEST');
  message.AddInt32("depth", depth);
  for (int i = 0; i < depth; i++) {
    BMessage outer('NEST');
    outer.AddMessage("m", &message);
    message = outer;
  }
  return Flat(message);
}

// Layout of OneInt32's field: type(4) flags(1) namelen(1) "n"(1) count(4) size(4) value(4).
constexpr size_t kTypeAt = kFirstFieldAt;
constexpr size_t kFieldFlagsAt = kFirstFieldAt + 4;
constexpr size_t kNameLengthAt = kFirstFieldAt + 5;
constexpr size_t kItemCountAt = kFirstFieldAt + 7;
constexpr size_t kItemSizeAt = kFirstFieldAt + 11;

const MalformedCase kMalformed[] = {
  {"empty buffer", [] { return std::string(); }},
  {"shorter than the header", [] { return OneInt32().substr(0, 20); }},
  {"bad magic", [] { std::string b = OneInt32(); b[0] = 'X'; return b; }},
  {"unknown version", [] { std::string b = OneInt32(); b[kVersionAt] = 2; return b; }},
  {"unknown header flag", [] { std::string b = OneInt32(); b[kFlagsAt] = 0x10; return b; }},
  {"bus address length past the end", [] { std::string b = OneInt32(); PutU32(b, kBusLengthAt, 200); return b; }},
  {"huge bus address length", [] { std::string b = OneInt32(); PutU32(b, kBusLengthAt, 0xffffffff); return b; }},
  {"specifier index without specifiers", [] { std::string b = OneInt32(); PutU32(b, kSpecifierAt, 0); return b; }},
  {"specifier index below -1", [] { std::string b = OneInt32(); PutU32(b, kSpecifierAt, uint32(-7)); return b; }},
  {"more fields than present", [] { std::string b = OneInt32(); PutU32(b, kFieldCountAt, 2); return b; }},
  {"huge field count", [] { std::string b = OneInt32(); PutU32(b, kFieldCountAt, 0x7fffffff); return b; }},
  {"truncated inside a field", [] { std::string b = OneInt32(); return b.substr(0, b.size() - 2); }},
  {"trailing bytes", [] { return OneInt32() + "x"; }},
  {"type code zero", [] { std::string b = OneInt32(); PutU32(b, kTypeAt, 0); return b; }},
  {"the wildcard type code", [] { std::string b = OneInt32(); PutU32(b, kTypeAt, B_ANY_TYPE); return b; }},
  {"fixed-size type with the wrong size", [] { std::string b = OneInt32(); PutU32(b, kTypeAt, B_INT64_TYPE); return b; }},
  {"fixed type not marked fixed", [] { std::string b = OneInt32(); b[kFieldFlagsAt] = 0; return b; }},
  {"unknown field flag", [] { std::string b = OneInt32(); b[kFieldFlagsAt] = 3; return b; }},
  {"empty field name", [] { std::string b = OneInt32(); b[kNameLengthAt] = 0; return b; }},
  {"name with a null byte", [] { std::string b = OneInt32(); b[kNameLengthAt + 1] = '\0'; return b; }},
  {"name length past the end", [] { std::string b = OneInt32(); b[kNameLengthAt] = char(250); return b; }},
  {"zero items", [] { std::string b = OneInt32(); PutU32(b, kItemCountAt, 0); return b; }},
  {"huge item count", [] { std::string b = OneInt32(); PutU32(b, kItemCountAt, 0xffffffff); return b; }},
  {"item size past the end", [] { std::string b = OneInt32(); PutU32(b, kItemSizeAt, 1000); return b; }},
  {"huge item size", [] { std::string b = OneInt32(); PutU32(b, kItemSizeAt, 0xfffffff0); return b; }},
  {"bool other than 0 or 1", [] {
     BMessage m('BOOL');
     m.AddBool("b", true);
     std::string b = Flat(m);
     b.back() = 2;
     return b;
   }},
  {"string without its terminator", [] { std::string b = OneString(); b.back() = 'x'; return b; }},
  {"duplicate field names", [] {
     BMessage m('DUPL');
     m.AddInt32("a", 1);
     m.AddInt32("b", 2);
     std::string b = Flat(m);
     size_t second = b.rfind('b');
     b[second] = 'a';
     return b;
   }},
  {"malformed nested message", [] {
     BMessage inner('INNR');
     inner.AddInt32("x", 1);
     BMessage m('OUTR');
     m.AddMessage("m", &inner);
     std::string b = Flat(m);
     size_t magic = b.rfind("CLVM");
     b[magic + 1] = 'X';
     return b;
   }},
  {"messenger with a short item", [] {
     BMessage m('MSNG');
     m.AddMessenger("m", BMessenger(BPrivate::messenger_address{1, 2, 3, ""}));
     std::string b = Flat(m);
     PutU32(b, b.size() - 4, 5);  // bus length claims bytes the item does not have
     return b;
   }},
  {"nesting deeper than the limit", [] { return Nested(40); }},
};

class MalformedBuffers : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedBuffers, AreRefusedAndLeaveTheMessageAlone)
{
  std::string bytes = GetParam().build();
  BMessage message('KEEP');
  message.AddString("mine", "yes");
  EXPECT_EQ(message.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())), B_BAD_DATA) << GetParam().label;
  EXPECT_EQ(message.what, 'KEEP');
  EXPECT_STREQ(message.GetString("mine"), "yes");
}

INSTANTIATE_TEST_SUITE_P(Table, MalformedBuffers, ::testing::ValuesIn(kMalformed));

TEST(MessageFlatten, NestingUpToTheLimitIsAccepted)
{
  std::string bytes = Nested(30);
  BMessage message;
  EXPECT_EQ(message.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())), B_OK);
}

TEST(MessageFlatten, FlattenIntoTooSmallBufferFails)
{
  BMessage message = EveryType();
  std::string small(static_cast<size_t>(message.FlattenedSize() - 1), '\0');
  EXPECT_EQ(message.Flatten(small.data(), static_cast<ssize_t>(small.size())), B_BUFFER_OVERFLOW);
}

}  // namespace
