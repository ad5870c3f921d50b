/*
 * Tests the byte form of BMessage: what Flatten writes, what Unflatten restores and which buffers
 * it refuses. Round trips use a message filled by EveryType() and messages caught during real
 * delivery, where a handler in a running looper flattens what it receives. Fixed byte sequences
 * pin the format itself. The refusal table takes good buffers from helpers such as OneInt32(),
 * damages them at known offsets, and expects B_BAD_DATA with the target message unchanged. The
 * offsets, the helpers' field names and the documented bytes must therefore stay in step.
 */
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <TestHome.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failure
// the caller still gets whatever is in the string.
std::string Flat(const BMessage& message)
{
  std::string out;
  EXPECT_EQ(message.Flatten(&out), B_OK);
  return out;
}

// Overwrites four existing bytes, lowest byte first as in the format: 200 becomes c8 00 00 00. The
// string is not extended, so at + 4 must not exceed its size.
void PutU32(std::string& bytes, size_t at, uint32 value)
{
  for (int i = 0; i < 4; i++) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A message holding one field of every kind the layer knows, nested messages and messengers
// (a local one and one of another process) included.
BMessage EveryType()
{
  BMessage message('EVRY');
  message.AddBool("bool", true);
  // A second item with the other value, so that a reader that returned item 0 for each index would
  // be caught.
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
  // An empty string still has its terminator as data; the round trip test reads it back at index
  // 1.
  message.AddString("string", "");
  message.AddPointer("pointer", reinterpret_cast<void*>(0x1234));
  message.AddRect("rect", BRect(1, 2, 3, 4));
  message.AddPoint("point", BPoint(-1, 7.5f));
  // The leading null byte shows that raw data goes by its length and not by a terminator. The flag
  // false allows items of different sizes, 3 and 2 bytes here.
  message.AddData("raw", 'BLOB', "\0\1\2", 3, false);
  message.AddData("raw", 'BLOB', "xy", 2, false);
  // Any team other than the current one makes the messenger non-local; no such process needs to
  // exist, because only the address is stored.
  BPrivate::messenger_address remote{current_team() + 1, 12, 34, ":1.42"};
  message.AddMessenger("remote", BMessenger(remote));
  BLooper* looper = new BLooper("flat");
  // Made while the looper still exists. After Quit the message holds just an address, and the
  // round trip test still expects it to count as local.
  message.AddMessenger("local", BMessenger(nullptr, looper));
  looper->Quit();
  BMessage inner('INNR');
  inner.AddString("deep", "text");
  BMessage innermost('MOST');
  innermost.AddInt32("level", 3);
  inner.AddMessage("innermost", &innermost);
  message.AddMessage("inner", &inner);
  // The three specifiers get indexes 0, 1 and 2, and the last one added is current. PopSpecifier
  // steps back to index 1, "View", so the test can tell a restored position from a default one.
  message.AddSpecifier("Frame");
  message.AddSpecifier("View", "name");
  message.AddSpecifier("Window", 2);
  message.PopSpecifier();
  return message;
}

// Compares in three ways: the announced size against the real one, the message against the
// original, and the bytes of a second flattening against the first. The single lookups after that
// would catch an error that IsEqualTo shares with Unflatten.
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
  // Starts as true because the stored second item is false.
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
  // memcmp with the length is needed, since a string comparison would stop at the first byte,
  // which is null.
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

  // -5 is neither a valid index nor the -1 that stands for no specifier, so a call that succeeds
  // without writing index is caught.
  int32 index = -5, what = 0;
  const char* property = nullptr;
  ASSERT_EQ(back.GetCurrentSpecifier(&index, nullptr, &what, &property), B_OK);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(what, B_NAME_SPECIFIER);
  EXPECT_STREQ(property, "View");
}

// Flattens each message it receives as it arrives (header state included), then answers it.
class Flattener : public BHandler {
 public:
  Flattener() : BHandler("flattener") {}
  void MessageReceived(BMessage* message) override
  {
    std::string bytes;
    message->Flatten(&bytes);
    {
      std::lock_guard<std::mutex> guard(fMutex);
      // Stored before the reply goes out, so a sender that has its answer can rely on the bytes
      // being there. The mutex is needed because the looper's thread writes while the test thread
      // reads.
      fBytes.push_back(bytes);
    }
    BMessage reply('ANSR');
    message->SendReply(&reply);
  }
  std::vector<std::string> Bytes()
  {
    std::lock_guard<std::mutex> guard(fMutex);
    // Returns a copy made under the lock, so the caller can go on using it while more messages
    // arrive.
    return fBytes;
  }

 private:
  std::mutex fMutex;
  std::vector<std::string> fBytes;
};

// Catches the replies sent to it.
class ReplyCatcher : public BHandler {
 public:
  ReplyCatcher() : BHandler("catcher") {}
  void MessageReceived(BMessage* message) override
  {
    if (message->what == 'ANSR')
      fAnswers++;
  }
  // Atomic because the looper's thread counts and the test thread polls.
  std::atomic<int> fAnswers{0};
};

// Runs one looper with both handlers. The handlers are added before Run and detached before Quit,
// so the fixture keeps ownership of them.
class FlattenDelivered : public ::testing::Test {
 protected:
  void SetUp() override
  {
    fLooper = new BLooper("flatten delivered");
    fFlattener = new Flattener;
    fCatcher = new ReplyCatcher;
    fLooper->AddHandler(fFlattener);
    fLooper->AddHandler(fCatcher);
    ASSERT_GE(fLooper->Run(), 0);
  }
  void TearDown() override
  {
    ASSERT_TRUE(fLooper->Lock());
    // Handlers are removed under the looper's lock and deleted only after Quit, when no dispatch
    // can still be using them. The looper itself is not deleted here, because Quit disposes of it.
    fLooper->RemoveHandler(fFlattener);
    fLooper->RemoveHandler(fCatcher);
    fLooper->Quit();
    delete fFlattener;
    delete fCatcher;
  }
  // Waits until the flattener has recorded more than index messages, then rebuilds that one from
  // its bytes. The result was never delivered by a looper itself; what it knows about its delivery
  // comes from the bytes alone.
  BMessage Delivered(size_t index)
  {
    EXPECT_TRUE(WaitFor([&] { return fFlattener->Bytes().size() > index; }));
    std::string bytes = fFlattener->Bytes().at(index);
    BMessage back;
    EXPECT_EQ(back.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())), B_OK);
    return back;
  }

  BLooper* fLooper = nullptr;
  Flattener* fFlattener = nullptr;
  ReplyCatcher* fCatcher = nullptr;
};

TEST_F(FlattenDelivered, ReturnAddressReadBackStillReachesTheReplyHandler)
{
  BMessage message('ASYN');
  ASSERT_EQ(BMessenger(fFlattener).SendMessage(&message, fCatcher), B_OK);
  BMessage back = Delivered(0);
  EXPECT_FALSE(back.IsSourceWaiting());
  EXPECT_FALSE(back.IsReply());
  BMessenger returnAddress = back.ReturnAddress();
  EXPECT_EQ(returnAddress, BMessenger(fCatcher));
  EXPECT_TRUE(returnAddress.IsTargetLocal());
  // Waits for the flattener's own answer first, so the step from 1 to 2 below can only come from
  // the reply sent through the rebuilt message.
  ASSERT_TRUE(WaitFor([this] { return fCatcher->fAnswers.load() == 1; }));
  // The address read back from the bytes is as good as the one the looper delivered.
  ASSERT_EQ(back.SendReply('ANSR'), B_OK);
  EXPECT_TRUE(WaitFor([this] { return fCatcher->fAnswers.load() == 2; }));
}

// A synchronous send sets the waiting flag on the request and the reply flag on the answer. The
// request is checked through the handler's recorded bytes, the answer by flattening it here.
TEST_F(FlattenDelivered, WaitingSenderAndReplyFlagsSurvive)
{
  BMessage request('SYNC');
  BMessage reply;
  ASSERT_EQ(BMessenger(fFlattener).SendMessage(&request, &reply), B_OK);
  EXPECT_EQ(reply.what, 'ANSR');
  BMessage back = Delivered(0);
  EXPECT_TRUE(back.IsSourceWaiting());
  EXPECT_FALSE(back.IsReply());
  EXPECT_EQ(back.ReturnAddress().Team(), current_team());

  std::string bytes;
  ASSERT_EQ(reply.Flatten(&bytes), B_OK);
  BMessage replyBack;
  ASSERT_EQ(replyBack.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())), B_OK);
  EXPECT_TRUE(replyBack.IsReply());
  EXPECT_EQ(replyBack.what, 'ANSR');
}

// Turns bytes into text so that a mismatch prints as readable hex. Each byte needs two digits, a
// space and the terminator, which fills two[4]. The loop variable is unsigned because a negative
// char would be widened and 0xff would print as ffffffff.
std::string Hex(const std::string& bytes)
{
  std::string out;
  char two[4];
  for (unsigned char c : bytes) {
    snprintf(two, sizeof(two), "%02x ", c);
    out += two;
  }
  return out;
}

// Builds from a range and not from a C string, so zero bytes are kept.
std::string Bytes(std::initializer_list<uint8> values)
{
  return std::string(values.begin(), values.end());
}

// The worked examples of docs/protocol.md, byte for byte: other programs depend on them.
TEST(MessageFlatten, WritesTheDocumentedBytes)
{
  // 55 bytes: a header of 36 and a field of 19. Numbers are stored lowest byte first, so 'ONE '
  // appears as 20 45 4e 4f. The run of ff starts with the specifier index, -1 for none.
  const std::string kOneInt32 =
      Bytes({0x43, 0x4c, 0x56, 0x4d, 0x01, 0x00, 0x00, 0x00, 0x20, 0x45, 0x4e, 0x4f, 0xff, 0xff,
             0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
             0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x47, 0x4e, 0x4f, 0x4c, 0x01, 0x01,
             0x6e, 0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00});
  // Here the items vary in size, so the field flags are 0: the string takes 3 bytes with its
  // terminator, the messenger 20 and the empty nested message 36, which is just a header.
  const std::string kPair =
      Bytes({0x43, 0x4c, 0x56, 0x4d, 0x01, 0x00, 0x00, 0x00, 0x52, 0x49, 0x41, 0x50, 0xff, 0xff, 0xff, 0xff,
             0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00,
             0x03, 0x00, 0x00, 0x00, 0x52, 0x54, 0x53, 0x43, 0x00, 0x01, 0x73, 0x01, 0x00, 0x00, 0x00, 0x03,
             0x00, 0x00, 0x00, 0x68, 0x69, 0x00, 0x47, 0x4e, 0x53, 0x4d, 0x00, 0x01, 0x6d, 0x01, 0x00, 0x00,
             0x00, 0x14, 0x00, 0x00, 0x00, 0x78, 0x56, 0x34, 0x12, 0x03, 0x00, 0x00, 0x00, 0xfe, 0xff, 0xff,
             0xff, 0x04, 0x00, 0x00, 0x00, 0x3a, 0x31, 0x2e, 0x35, 0x47, 0x47, 0x53, 0x4d, 0x00, 0x01, 0x69,
             0x01, 0x00, 0x00, 0x00, 0x24, 0x00, 0x00, 0x00, 0x43, 0x4c, 0x56, 0x4d, 0x01, 0x00, 0x00, 0x00,
             0x20, 0x20, 0x4e, 0x49, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
             0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});

  BMessage one('ONE ');
  one.AddInt32("n", 5);
  EXPECT_EQ(Hex(Flat(one)), Hex(kOneInt32));

  BMessage pair('PAIR');
  pair.AddString("s", "hi");
  // The messenger item is team, looper, handler and bus length at 4 bytes each, then the 4
  // characters of the bus name: 20 bytes, or 0x14. B_PREFERRED_TOKEN is written as fe ff ff ff,
  // that is -2.
  pair.AddMessenger("m", BMessenger(BPrivate::messenger_address{0x12345678, 3, B_PREFERRED_TOKEN, ":1.5"}));
  BMessage inner('IN  ');
  pair.AddMessage("i", &inner);
  EXPECT_EQ(Hex(Flat(pair)), Hex(kPair));

  BMessage back;
  ASSERT_EQ(back.Unflatten(kPair.data(), static_cast<ssize_t>(kPair.size())), B_OK);
  EXPECT_TRUE(back.IsEqualTo(pair));
  BMessenger messenger;
  ASSERT_EQ(back.FindMessenger("m", &messenger), B_OK);
  EXPECT_EQ(messenger.Team(), 0x12345678);
  EXPECT_EQ(messenger.Address().handler, B_PREFERRED_TOKEN);
  EXPECT_STREQ(messenger.Address().bus.String(), ":1.5");
}

// A peer may send a message with very many fields: every one comes back, in its order (the time
// this takes is measured in bench_message).
TEST(MessageFlatten, WideMessageReadsBackCompletely)
{
  constexpr int32 kFields = 4000;
  std::string bytes;
  {
    BMessage wide('WIDE');
    for (int32 i = 0; i < kFields; i++) wide.AddInt32(("f" + std::to_string(i)).c_str(), i);
    ASSERT_EQ(wide.Flatten(&bytes), B_OK);
  }
  BMessage back;
  ASSERT_EQ(back.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())), B_OK);
  ASSERT_EQ(back.CountNames(B_ANY_TYPE), kFields);
  // Samples both ends, the second field and the middle. Field i is named "f" plus i and all have
  // the same type, so position i within the type must give that name.
  for (int32 i : {0, 1, kFields / 2, kFields - 1}) {
    const char* name = nullptr;
    type_code type = 0;
    ASSERT_EQ(back.GetInfo(B_INT32_TYPE, i, &name, &type), B_OK);
    EXPECT_EQ(name, "f" + std::to_string(i));
  }
  EXPECT_EQ(back.GetInt32(("f" + std::to_string(kFields - 1)).c_str(), -1), kFields - 1);
}

// Unflatten does not merge: the old what code and the old fields are gone after a successful read.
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
  // Called inside the running test and not while the table is set up, so a failed Flatten in a
  // helper is reported against the right case.
  std::function<std::string()> build;
};

// How deep messages may nest, the outermost one counted (docs/protocol.md).
constexpr int kMaxDepth = 32;

// Offsets of the fixed header (docs/protocol.md).
constexpr size_t kVersionAt = 4;
constexpr size_t kFlagsAt = 6;
constexpr size_t kSpecifierAt = 12;
constexpr size_t kBusLengthAt = 28;
constexpr size_t kFieldCountAt = 32;
// This offset and the one of the field count hold only while the bus address is empty, because its
// characters come between its length and the field count.
constexpr size_t kFirstFieldAt = 36;

// The base for most rows of the table. The offsets below assume the one-letter name, so a longer
// one would move the item count and everything after it.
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

// Works from the inside out: each round wraps the message so far in a new outer one. Nested(2)
// gives three messages, with the "depth" field only in the innermost.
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
// Each item has its own size in front of it, so this is the size of the first item only; its value
// starts at offset 51.
constexpr size_t kItemSizeAt = kFirstFieldAt + 11;

// Each row starts from a buffer that Flatten produced, or from none at all. A new row should
// damage as little as possible, so that the rule it names is what causes the refusal.
const MalformedCase kMalformed[] = {
    {"empty buffer", [] { return std::string(); }},
    {"shorter than the header", [] { return OneInt32().substr(0, 20); }},
    {"bad magic",
     [] {
       std::string b = OneInt32();
       b[0] = 'X';
       return b;
     }},
    {"unknown version",
     [] {
       std::string b = OneInt32();
       b[kVersionAt] = 2;
       return b;
     }},
    {"unknown header flag",
     [] {
       std::string b = OneInt32();
       b[kFlagsAt] = 0x10;
       return b;
     }},
    {"bus address length past the end",
     [] {
       std::string b = OneInt32();
       PutU32(b, kBusLengthAt, 200);
       return b;
     }},
    {"huge bus address length",
     [] {
       std::string b = OneInt32();
       // Checks against wraparound: 32 + 0xffffffff in 32-bit arithmetic is 31, which would look
       // like a position inside the buffer.
       PutU32(b, kBusLengthAt, 0xffffffff);
       return b;
     }},
    {"specifier index without specifiers",
     [] {
       std::string b = OneInt32();
       // 0 would be the right index for a first specifier, but this message has none.
       PutU32(b, kSpecifierAt, 0);
       return b;
     }},
    {"specifier index below -1",
     [] {
       std::string b = OneInt32();
       PutU32(b, kSpecifierAt, uint32(-7));
       return b;
     }},
    {"more fields than present",
     [] {
       std::string b = OneInt32();
       // The header claims two fields, and the buffer ends right after the first.
       PutU32(b, kFieldCountAt, 2);
       return b;
     }},
    {"huge field count",
     [] {
       std::string b = OneInt32();
       PutU32(b, kFieldCountAt, 0x7fffffff);
       return b;
     }},
    {"truncated inside a field",
     [] {
       std::string b = OneInt32();
       // Leaves 2 of the 4 value bytes.
       return b.substr(0, b.size() - 2);
     }},
    {"trailing bytes", [] { return OneInt32() + "x"; }},
    {"type code zero",
     [] {
       std::string b = OneInt32();
       PutU32(b, kTypeAt, 0);
       return b;
     }},
    {"the wildcard type code",
     [] {
       std::string b = OneInt32();
       PutU32(b, kTypeAt, B_ANY_TYPE);
       return b;
     }},
    {"fixed-size type with the wrong size",
     [] {
       std::string b = OneInt32();
       // An int64 needs 8 bytes, while the item still says 4.
       PutU32(b, kTypeAt, B_INT64_TYPE);
       return b;
     }},
    {"fixed type not marked fixed",
     [] {
       std::string b = OneInt32();
       b[kFieldFlagsAt] = 0;
       return b;
     }},
    {"unknown field flag",
     [] {
       std::string b = OneInt32();
       // Keeps the known bit 1 and adds bit 2, so only the unknown bit is wrong.
       b[kFieldFlagsAt] = 3;
       return b;
     }},
    {"empty field name",
     [] {
       std::string b = OneInt32();
       b[kNameLengthAt] = 0;
       return b;
     }},
    {"name with a null byte",
     [] {
       std::string b = OneInt32();
       b[kNameLengthAt + 1] = '\0';
       return b;
     }},
    {"name length past the end",
     [] {
       std::string b = OneInt32();
       b[kNameLengthAt] = char(250);
       return b;
     }},
    {"zero items",
     [] {
       std::string b = OneInt32();
       PutU32(b, kItemCountAt, 0);
       return b;
     }},
    {"huge item count",
     [] {
       std::string b = OneInt32();
       PutU32(b, kItemCountAt, 0xffffffff);
       return b;
     }},
    {"item size past the end",
     [] {
       std::string b = OneInt32();
       PutU32(b, kItemSizeAt, 1000);
       return b;
     }},
    {"huge item size",
     [] {
       std::string b = OneInt32();
       // Another wraparound check: 51 + 0xfffffff0 in 32 bits is 35, a position before the item.
       PutU32(b, kItemSizeAt, 0xfffffff0);
       return b;
     }},
    {"bool other than 0 or 1",
     [] {
       BMessage m('BOOL');
       m.AddBool("b", true);
       std::string b = Flat(m);
       // The single bool item ends the buffer, so its value is the last byte.
       b.back() = 2;
       return b;
     }},
    {"string without its terminator",
     [] {
       std::string b = OneString();
       b.back() = 'x';
       return b;
     }},
    {"duplicate field names",
     [] {
       BMessage m('DUPL');
       m.AddInt32("a", 1);
       m.AddInt32("b", 2);
       std::string b = Flat(m);
       // Searching from the end finds the second field's name, since none of the count, size and
       // value bytes after it equals 'b'.
       size_t second = b.rfind('b');
       b[second] = 'a';
       return b;
     }},
    {"malformed nested message",
     [] {
       BMessage inner('INNR');
       inner.AddInt32("x", 1);
       BMessage m('OUTR');
       m.AddMessage("m", &inner);
       std::string b = Flat(m);
       // The outer message starts with the same magic, so the search from the end is what picks
       // the nested one.
       size_t magic = b.rfind("CLVM");
       b[magic + 1] = 'X';
       return b;
     }},
    {"messenger with a short item",
     [] {
       BMessage m('MSNG');
       // With an empty bus name the item ends in its bus length, which is why the last four bytes
       // are patched below.
       m.AddMessenger("m", BMessenger(BPrivate::messenger_address{1, 2, 3, ""}));
       std::string b = Flat(m);
       PutU32(b, b.size() - 4, 5);  // bus length claims bytes the item does not have
       return b;
     }},
    {"nesting deeper than the limit", [] { return Nested(kMaxDepth); }},
    {"nesting far deeper than the limit", [] { return Nested(200); }},
    {"fixed-size items of two sizes",
     [] {
       BMessage m('FIXD');
       m.AddData("d", 'BLOB', "abcd", 4, true);
       m.AddData("d", 'BLOB', "efgh", 4, true);
       std::string b = Flat(m);
       PutU32(b, b.size() - 8, 3);  // the second item claims 3 bytes, and has them
       // Dropping one byte makes the shorter size true. Otherwise the leftover byte alone would be
       // reason enough to refuse the buffer.
       return b.substr(0, b.size() - 1);
     }},
    {"bus address over 255 bytes",
     [] {
       std::string b = OneInt32();
       PutU32(b, kBusLengthAt, 256);
       // Really inserts the 256 characters, so the length is honest and only the limit is broken.
       return b.substr(0, kBusLengthAt + 4) + std::string(256, 'b') + b.substr(kBusLengthAt + 4);
     }},
    {"bus address with a null byte",
     [] {
       std::string b = OneInt32();
       PutU32(b, kBusLengthAt, 3);
       // The explicit 3 keeps the null byte, which a plain literal would lose.
       return b.substr(0, kBusLengthAt + 4) + std::string(":1\0", 3) + b.substr(kBusLengthAt + 4);
     }},
    {"specifier index past the specifiers",
     [] {
       BMessage m('SPEC');
       m.AddSpecifier("Window", 1);
       std::string b = Flat(m);
       // One specifier means index 0 is the only valid one.
       PutU32(b, kSpecifierAt, 1);
       return b;
     }},
    {"nested message with bytes after its end",
     [] {
       BMessage inner('INNR');
       BMessage m('OUTR');
       m.AddMessage("m", &inner);
       std::string b = Flat(m);
       size_t sizeAt = b.rfind("CLVM") - 4;
       // Reading the low byte is enough, because an empty nested message takes 36 bytes. The item
       // then claims 37, and the appended "x" supplies the extra byte, so the outer structure
       // stays consistent.
       uint32 size = static_cast<uint8>(b[sizeAt]);
       PutU32(b, sizeAt, size + 1);
       return b + "x";
     }},
};

// GoogleTest calls this to print the parameter; without it a failure would show the raw bytes of
// the struct.
void PrintTo(const MalformedCase& c, std::ostream* out)
{
  *out << c.label;
}

class MalformedBuffers : public ::testing::TestWithParam<MalformedCase> {};

// The second half matters as much as the status: a refused buffer must leave the what code and the
// fields as they were, even if the fault lies deep inside the data.
TEST_P(MalformedBuffers, AreRefusedAndLeaveTheMessageAlone)
{
  std::string bytes = GetParam().build();
  BMessage message('KEEP');
  message.AddString("mine", "yes");
  EXPECT_EQ(message.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())), B_BAD_DATA)
      << GetParam().label;
  EXPECT_EQ(message.what, 'KEEP');
  EXPECT_STREQ(message.GetString("mine"), "yes");
}

// GoogleTest allows only letters, digits and underscores in these names, so "bad magic" becomes
// "bad_magic". Labels must remain distinct after this change.
std::string CaseName(const ::testing::TestParamInfo<MalformedCase>& info)
{
  std::string name;
  for (const char* c = info.param.label; *c != '\0'; c++)
    name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Table, MalformedBuffers, ::testing::ValuesIn(kMalformed), CaseName);

TEST(MessageFlatten, NestingUpToTheLimitIsAccepted)
{
  // Nested(n) is n + 1 messages deep, the outermost one counted.
  std::string bytes = Nested(kMaxDepth - 1);
  BMessage message;
  EXPECT_EQ(message.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())), B_OK);
}

// The buffer is exactly one byte too small, the tightest case of the size check.
TEST(MessageFlatten, FlattenIntoTooSmallBufferFails)
{
  BMessage message = EveryType();
  std::string small(static_cast<size_t>(message.FlattenedSize() - 1), '\0');
  EXPECT_EQ(message.Flatten(small.data(), static_cast<ssize_t>(small.size())), B_BUFFER_OVERFLOW);
}

}  // namespace
