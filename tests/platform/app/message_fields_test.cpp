/*
 * Checks how BMessage stores named fields: lookups, replacement, removal, type errors, copying and
 * the printed dump. The table-driven part runs small lambdas against a message built by Prepared()
 * and compares the returned status with the expected one. A lambda folds its own check of values
 * into that status, so one comparison covers both. The plain tests below the table cover results
 * that a single status cannot express.
 */
#include <Message.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// One rule of the field semantics: what a call on a prepared message answers, and that a failed
// Find leaves its output as it was.
struct FieldCase {
  const char* label;
  // Gets a message built for this case alone, so it may replace or remove fields without affecting
  // other rows.
  std::function<status_t(BMessage&)> call;
  // No row expects B_ERROR: the lambdas return it when a value is not what it should be, so it can
  // only show up as a failure.
  status_t expected;
};

// The table and several tests depend on this exact content: "count" is one field with two items, 7
// at index 0 and 8 at index 1, so index 2 is the first one out of range. A change here shifts the
// expected indexes and name counts below.
BMessage Prepared()
{
  BMessage message('TEST');
  message.AddInt32("count", 7);
  message.AddInt32("count", 8);
  message.AddString("text", "hello");
  message.AddBool("flag", true);
  return message;
}

class FieldSemantics : public ::testing::TestWithParam<FieldCase> {};

// Builds the message anew for each row and prints the label on failure, since the parameter itself
// has no readable form.
TEST_P(FieldSemantics, AnswersAsTheRuleSays)
{
  BMessage message = Prepared();
  EXPECT_EQ(GetParam().call(message), GetParam().expected) << GetParam().label;
}

const FieldCase kFieldCases[] = {
    {"find int32 of a missing name",
     [](BMessage& m) {
       int32 v = 42;
       status_t s = m.FindInt32("nope", &v);
       // 42 is a sentinel: if the failed lookup wrote to v, the row yields B_ERROR instead of the
       // lookup's status and the comparison fails.
       return v == 42 ? s : B_ERROR;
     },
     B_NAME_NOT_FOUND},
    {"find int32 of a string field",
     [](BMessage& m) {
       int32 v = 42;
       status_t s = m.FindInt32("text", &v);
       return v == 42 ? s : B_ERROR;
     },
     B_BAD_TYPE},
    {"find string of an int32 field",
     [](BMessage& m) {
       const char* v = "keep";
       status_t s = m.FindString("count", &v);
       return strcmp(v, "keep") == 0 ? s : B_ERROR;
     },
     B_BAD_TYPE},
    {"find BString of a missing name",
     [](BMessage& m) {
       BString v("keep");
       status_t s = m.FindString("nope", &v);
       return v == "keep" ? s : B_ERROR;
     },
     B_NAME_NOT_FOUND},
    {"find bool of an int32 field",
     [](BMessage& m) {
       // The first item of "count" is 7, which would convert to true, so starting from false makes
       // a wrong write visible.
       bool v = false;
       status_t s = m.FindBool("count", &v);
       return v == false ? s : B_ERROR;
     },
     B_BAD_TYPE},
    {"find int32 past the last item",
     [](BMessage& m) {
       int32 v = 42;
       status_t s = m.FindInt32("count", 2, &v);
       return v == 42 ? s : B_ERROR;
     },
     B_BAD_INDEX},
    {"find int32 at a negative index",
     [](BMessage& m) {
       int32 v = 42;
       status_t s = m.FindInt32("count", -1, &v);
       return v == 42 ? s : B_ERROR;
     },
     B_BAD_INDEX},
    {"find second item",
     [](BMessage& m) {
       // Starts at 0, so 8 can only come from the item at index 1.
       int32 v = 0;
       status_t s = m.FindInt32("count", 1, &v);
       return v == 8 ? s : B_ERROR;
     },
     B_OK},
    {"add int32 to a string field", [](BMessage& m) { return m.AddInt32("text", 1); }, B_BAD_TYPE},
    {"add with an empty name", [](BMessage& m) { return m.AddInt32("", 1); }, B_BAD_VALUE},
    {"add a null string", [](BMessage& m) { return m.AddString("text", static_cast<const char*>(nullptr)); },
     B_BAD_VALUE},
    {"replace a missing field", [](BMessage& m) { return m.ReplaceInt32("nope", 1); }, B_NAME_NOT_FOUND},
    {"replace with another type", [](BMessage& m) { return m.ReplaceInt32("text", 1); }, B_BAD_TYPE},
    {"replace past the last item", [](BMessage& m) { return m.ReplaceInt32("count", 2, 1); }, B_BAD_INDEX},
    {"replace overwrites",
     [](BMessage& m) {
       // The returned status is dropped here; the row is judged by what the field holds
       // afterwards.
       m.ReplaceString("text", "world");
       return strcmp(m.GetString("text"), "world") == 0 ? B_OK : B_ERROR;
     },
     B_OK},
    {"replace keeps the other items",
     [](BMessage& m) {
       // Writes index 1 and reads index 0, which must still hold the 7 from Prepared().
       m.ReplaceInt32("count", 1, 9);
       return m.GetInt32("count", 0) == 7 ? B_OK : B_ERROR;
     },
     B_OK},
    {"remove a missing name", [](BMessage& m) { return m.RemoveName("nope"); }, B_NAME_NOT_FOUND},
    {"remove then find",
     [](BMessage& m) {
       m.RemoveName("text");
       const char* v;
       return m.FindString("text", &v);
     },
     B_NAME_NOT_FOUND},
    {"raw data of another type code",
     [](BMessage& m) {
       const void* d;
       ssize_t n;
       // The field exists but holds int32 items, so asking with a different type code must fail on
       // the type and not on the name.
       return m.FindData("count", 'ABCD', &d, &n);
     },
     B_BAD_TYPE},
    {"raw data of any type",
     [](BMessage& m) {
       const void* d;
       // Starts at 0 so that 4, the size of one int32 item, proves the size was filled in.
       // B_ANY_TYPE turns off the type check.
       ssize_t n = 0;
       status_t s = m.FindData("count", B_ANY_TYPE, &d, &n);
       return n == 4 ? s : B_ERROR;
     },
     B_OK},
    {"get info of a missing name",
     [](BMessage& m) {
       type_code t;
       int32 c;
       return m.GetInfo("nope", &t, &c);
     },
     B_NAME_NOT_FOUND},
    {"add a string with raw data of no terminator",
     [](BMessage& m) { return m.AddData("raw", B_STRING_TYPE, "abc", 3); }, B_BAD_VALUE},
    {"add an int32 with raw data of the wrong size",
     [](BMessage& m) { return m.AddData("raw", B_INT32_TYPE, "abc", 3); }, B_BAD_VALUE},
};

INSTANTIATE_TEST_SUITE_P(Rules, FieldSemantics, ::testing::ValuesIn(kFieldCases));

TEST(MessageFields, CountsAndInfo)
{
  BMessage message = Prepared();
  // Names are counted, not items: "count", "text" and "flag" give 3 although four values were
  // added.
  EXPECT_EQ(message.CountNames(B_ANY_TYPE), 3);
  EXPECT_EQ(message.CountNames(B_INT32_TYPE), 1);
  type_code type = 0;
  int32 count = 0;
  ASSERT_EQ(message.GetInfo("count", &type, &count), B_OK);
  EXPECT_EQ(type, B_INT32_TYPE);
  EXPECT_EQ(count, 2);
  const char* name = nullptr;
  // This form looks up by type and position: index 0 is the first string field, whichever fields
  // of other types come before it.
  ASSERT_EQ(message.GetInfo(B_STRING_TYPE, 0, &name, &type, &count), B_OK);
  EXPECT_STREQ(name, "text");
  EXPECT_TRUE(message.HasBool("flag"));
  EXPECT_FALSE(message.HasBool("flag", 1));
  EXPECT_FALSE(message.HasInt32("flag"));
  EXPECT_FALSE(message.IsEmpty());
  // Emptying drops the fields but keeps the what code, as the last check shows.
  message.MakeEmpty();
  EXPECT_TRUE(message.IsEmpty());
  EXPECT_EQ(message.what, 'TEST');
}

// Covers the copy constructor and the assignment operator separately, then alters the original in
// three ways. A copy that shared storage with it would show one of these changes.
TEST(MessageFields, CopiesAreDeep)
{
  BMessage inner('INNR');
  inner.AddString("name", "inside");
  BMessage original = Prepared();
  original.AddMessage("inner", &inner);

  BMessage copy(original);
  BMessage assigned;
  assigned = original;
  original.ReplaceString("text", "changed");
  // In the form with two arguments, 0 is the new value and not an index; the first item goes from
  // 7 to 0 in the original only.
  original.ReplaceInt32("count", 0);
  original.RemoveName("inner");

  for (BMessage* m : {&copy, &assigned}) {
    EXPECT_STREQ(m->GetString("text"), "hello");
    EXPECT_EQ(m->GetInt32("count", 0), 7);
    BMessage found;
    ASSERT_EQ(m->FindMessage("inner", &found), B_OK);
    EXPECT_EQ(found.what, 'INNR');
    EXPECT_STREQ(found.GetString("name"), "inside");
  }
}

// Removing index 0 moves the later items down, so 8 becomes the first. Removing the last remaining
// item removes the name too, and the name count falls from 3 to 2.
TEST(MessageFields, RemoveDataDropsOneItemAndEmptyFields)
{
  BMessage message = Prepared();
  ASSERT_EQ(message.RemoveData("count", 0), B_OK);
  EXPECT_EQ(message.GetInt32("count", 0), 8);
  ASSERT_EQ(message.RemoveData("count", 0), B_OK);
  EXPECT_FALSE(message.HasInt32("count"));
  EXPECT_EQ(message.CountNames(B_ANY_TYPE), 2);
}

TEST(MessageFields, TypedValuesComeBack)
{
  BMessage message;
  int marker = 0;
  message.AddInt8("i8", -8);
  message.AddInt16("i16", -1600);
  // Minus 2 to the 40th does not fit in 32 bits, so a value cut to an int32 would be noticed.
  message.AddInt64("i64", -(int64(1) << 40));
  // 1.5 and -2.25 have exact binary forms, which is why the checks below can compare for equality
  // without a tolerance.
  message.AddFloat("f", 1.5f);
  message.AddDouble("d", -2.25);
  message.AddPointer("p", &marker);
  message.AddRect("r", BRect(1, 2, 30, 40));
  message.AddPoint("pt", BPoint(5, 6));
  int8 i8 = 0;
  int16 i16 = 0;
  int64 i64 = 0;
  float f = 0;
  double d = 0;
  void* p = nullptr;
  BRect r;
  BPoint pt;
  ASSERT_EQ(message.FindInt8("i8", &i8), B_OK);
  ASSERT_EQ(message.FindInt16("i16", &i16), B_OK);
  ASSERT_EQ(message.FindInt64("i64", &i64), B_OK);
  ASSERT_EQ(message.FindFloat("f", &f), B_OK);
  ASSERT_EQ(message.FindDouble("d", &d), B_OK);
  ASSERT_EQ(message.FindPointer("p", &p), B_OK);
  ASSERT_EQ(message.FindRect("r", &r), B_OK);
  ASSERT_EQ(message.FindPoint("pt", &pt), B_OK);
  EXPECT_EQ(i8, -8);
  EXPECT_EQ(i16, -1600);
  EXPECT_EQ(i64, -(int64(1) << 40));
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(d, -2.25);
  EXPECT_EQ(p, &marker);
  EXPECT_EQ(r, BRect(1, 2, 30, 40));
  EXPECT_EQ(pt, BPoint(5, 6));
}

// The dump goes to stdout, so it is captured and searched for fragments. Most fragments stop
// before the closing parenthesis and so leave the rest of the line open. The nested message must
// show both its what code and its own field.
TEST(MessageFields, PrintToStreamDumpsEveryField)
{
  BMessage inner('INNR');
  inner.AddInt32("deep", 3);
  BMessage message('MENU');
  message.AddString("text", "hello");
  message.AddInt32("n", 5);
  message.AddMessage("sub", &inner);
  // 'BLOB' has no typed Add call in this test, and the dump is expected to give its type code and
  // byte count instead of the content.
  message.AddData("blob", 'BLOB', "xyz", 3, false);
  testing::internal::CaptureStdout();
  message.PrintToStream();
  std::string dump = testing::internal::GetCapturedStdout();
  EXPECT_NE(dump.find("'MENU'"), std::string::npos) << dump;
  EXPECT_NE(dump.find("text = string(\"hello\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("n = int32(5"), std::string::npos) << dump;
  EXPECT_NE(dump.find("'INNR'"), std::string::npos) << dump;
  EXPECT_NE(dump.find("deep = int32(3"), std::string::npos) << dump;
  EXPECT_NE(dump.find("blob = data('BLOB', 3 bytes)"), std::string::npos) << dump;
}

}  // namespace
