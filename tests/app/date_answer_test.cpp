// The answer messages on their own: fields per kind and in order, the kept request's target
// fields, the time value, and the clipboard text.

#include <Message.h>
#include <TypeConstants.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DateAnswer.h"
#include "TimeZoneGuard.h"

namespace {

// Asks for fields of any type by index until there are no more. The names come in the message's
// own order, so a comparison also catches fields that changed places.
std::vector<std::string> Names(const BMessage& message)
{
  std::vector<std::string> names;
  const char* name = nullptr;
  type_code type = 0;
  for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type) == B_OK; i++) names.emplace_back(name);
  return names;
}

// names lists the expected fields in their exact order, without extras.
struct KindCase {
  int32 kind;
  const char* state;
  std::vector<std::string> names;
};

class AnswerKinds : public ::testing::TestWithParam<KindCase> {};

}  // namespace

TEST_P(AnswerKinds, FieldsAndStateOfTheKind)
{
  TimeZoneGuard zone("UTC0");
  const KindCase& c = GetParam();
  PanelTime time{2024, 2, 29, 13, 5};
  // The kept request is empty, so no target fields may appear in the answer. The pointer is an
  // arbitrary number that is only compared, never followed.
  BMessage answer = BuildDateAnswer(c.kind, time, BMessage(), BMessenger(), reinterpret_cast<void*>(0x77));
  EXPECT_EQ(answer.what, static_cast<uint32>('_EST'));
  EXPECT_EQ(Names(answer), c.names);
  // The default of 99 is none of the kinds tested, so a missing field cannot pass as the right
  // one.
  EXPECT_EQ(answer.GetInt32(">stype", 99), c.kind);
  EXPECT_STREQ(answer.GetString(">state", ""), c.state);
  // A cancel has the field too, but not with the panel's time; a test of its own checks that.
  if (c.kind != 0) {
    EXPECT_EQ(answer.GetInt64(">time", 0), 1709211900) << "2024-02-29 13:05 UTC";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AnswerKinds,
    ::testing::Values(
        KindCase{1, "send", {">time", ">target", ">stype", ">state"}},
        KindCase{0, "cancel", {">time", ">target", ">stype", ">state", "_resetPtr"}},
        KindCase{
            -1,
            "2all",
            {">time", "_year", "_month", "_day", "_hour", "_min", "_sec", ">target", ">stype", ">state"}},
        KindCase{5, "send", {">time", ">target", ">stype", ">state"}}),  // an unknown kind goes as an answer
    [](const ::testing::TestParamInfo<KindCase>& info) {
      // "send" occurs twice, so the index is added to keep the names apart: send_0 and send_3.
      return std::string(info.param.state) + "_" + std::to_string(info.index);
    });

TEST(DateAnswer, CancelCarriesTheRequestersPointerAndNoneOfThePanelsValues)
{
  // The same time goes into the cancel and into AnswerTimeOf below, so a cancel that gave away the
  // panel's value would be caught.
  PanelTime time{2024, 2, 29, 13, 5};
  BMessage cancel = BuildDateAnswer(0, time, BMessage(), BMessenger(), reinterpret_cast<void*>(0x77));
  void* pointer = nullptr;
  ASSERT_EQ(cancel.FindPointer("_resetPtr", &pointer), B_OK);
  EXPECT_EQ(pointer, reinterpret_cast<void*>(0x77));
  EXPECT_NE(cancel.GetInt64(">time", 0), AnswerTimeOf(time)) << "a cancel's time is not the panel's";
}

TEST(DateAnswer, TargetFieldsComeFromTheKeptRequestWhenItHasThem)
{
  BMessage request('_EST');
  request.AddBool("_ask", true);
  // Again just a number to recognise. It has to come back unchanged in the answer.
  request.AddPointer("_TargetWin", reinterpret_cast<void*>(0xabc0));
  request.AddInt32("_TargetMsg", 7);
  BMessage answer = BuildDateAnswer(-1, PanelTime{2024, 2, 29, 13, 5}, request, BMessenger(), nullptr);
  void* window = nullptr;
  ASSERT_EQ(answer.FindPointer("_TargetWin", &window), B_OK);
  EXPECT_EQ(window, reinterpret_cast<void*>(0xabc0));
  EXPECT_EQ(answer.GetInt32("_TargetMsg", 0), 7);

  // Of the wrong type they count as missing.
  BMessage wrong('_EST');
  // Both names are right but the types are swapped: a number where a pointer belongs, and a string
  // where a number belongs.
  wrong.AddInt32("_TargetWin", 1);
  wrong.AddString("_TargetMsg", "7");
  BMessage plain = BuildDateAnswer(1, PanelTime{2024, 2, 29, 13, 5}, wrong, BMessenger(), nullptr);
  EXPECT_FALSE(plain.HasPointer("_TargetWin"));
  EXPECT_FALSE(plain.HasInt32("_TargetMsg"));
  // The field must not be copied under its wrong type either, so it is looked for as a number too.
  EXPECT_FALSE(plain.HasInt32("_TargetWin"));
}

TEST(DateAnswer, TimeIsLocalWithDaylightSavingDecidedByTheDate)
{
  // A POSIX rule: one hour ahead of UTC, with summer time from the last Sunday in March to the
  // last Sunday in October. It needs no zone files.
  TimeZoneGuard zone("CET-1CEST,M3.5.0,M10.5.0/3");
  // Both dates are given as 12:00, and the results differ in their offset: one hour in winter, two
  // in summer.
  EXPECT_EQ(AnswerTimeOf(PanelTime{2024, 1, 15, 12, 0}), 1705316400) << "11:00 UTC in winter";
  EXPECT_EQ(AnswerTimeOf(PanelTime{2024, 7, 15, 12, 0}), 1721037600) << "10:00 UTC in summer";
  // The protocol's time is 32 bits wide: 1900-01-01 00:00 CET (-2208992400) wraps.
  EXPECT_EQ(AnswerTimeOf(PanelTime{1900, 1, 1, 0, 0}), 2085974896);
}

TEST(DateAnswer, ClipboardTextHasTwoDigitPartsAndNoMore)
{
  // Month 3, day 7, hour 9 and minute 5 each need a leading zero; the last case shows that zero
  // itself becomes 00.
  EXPECT_EQ(std::string(ClipboardText(PanelTime{2024, 3, 7, 9, 5}).String()), "2024/03/07 09:05");
  EXPECT_EQ(std::string(ClipboardText(PanelTime{1999, 12, 31, 23, 59}).String()), "1999/12/31 23:59");
  EXPECT_EQ(std::string(ClipboardText(PanelTime{2037, 1, 1, 0, 0}).String()), "2037/01/01 00:00");
}
