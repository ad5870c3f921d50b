// Serving date requests: taking one over, the preset panel, the three kinds of answer with
// their fields in order, one request overriding another, and the state after each answer.

#include <TypeConstants.h>

#include "AppTestKit.h"
#include "TimeZoneGuard.h"

namespace {

// The names of a message's fields in their order, with their types.
std::vector<std::pair<std::string, type_code>> Fields(const BMessage& message)
{
  std::vector<std::pair<std::string, type_code>> fields;
  const char* name = nullptr;
  type_code type = 0;
  int32 count = 0;
  // GetInfo fails at the first index past the last field, which ends the loop; a message without
  // fields gives an empty vector.
  for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++)
    fields.emplace_back(name, type);
  return fields;
}

// Gives the pointer stored under the name, or 0x1 if there is none. A null result would not tell a
// missing field from a stored null pointer.
void* Pointer(const BMessage& message, const char* name)
{
  void* pointer = reinterpret_cast<void*>(0x1);
  // The marker is returned outright, so the result does not depend on what a failed FindPointer
  // leaves in the variable.
  if (message.FindPointer(name, &pointer) != B_OK)
    return reinterpret_cast<void*>(0x1);
  return pointer;
}

}  // namespace

class RequestTest : public CalvoriaTest {
 protected:
  // The zone is set before a test calls Start(), so the program runs in it from the beginning. It
  // is one hour ahead of UTC in winter and two in summer: 13:05 on 29 February is 12:05 UTC, while
  // 08:30 on 15 June is 06:30 UTC.
  void SetUp() override
  {
    CalvoriaTest::SetUp();
    // A zone with daylight saving, so the local-time conversion is not the identity.
    fZone = std::make_unique<TimeZoneGuard>("CET-1CEST,M3.5.0,M10.5.0/3");
  }
  // Undoes SetUp in reverse order: the base class is torn down while the test's zone still holds,
  // and only then is the zone given back.
  void TearDown() override
  {
    CalvoriaTest::TearDown();
    fZone.reset();
  }

  // Puts the panel at a date by a request, then edits nothing; returns the requester.
  Requester* PendingAt(int year, int month, int day, int hour, int minute, BMessage extra = BMessage())
  {
    Requester* client = NewRequester();
    BMessage request = DateRequest(year, month, day, hour, minute);
    const char* name = nullptr;
    type_code type = 0;
    // Copies the extra fields as raw data with their type code, so one loop serves bools, strings,
    // numbers and pointers. FindData without an index takes the first value, so a field given here
    // should hold just one.
    for (int32 i = 0; extra.GetInfo(B_ANY_TYPE, i, &name, &type) == B_OK; i++) {
      const void* data = nullptr;
      ssize_t size = 0;
      extra.FindData(name, type, &data, &size);
      request.AddData(name, type, data, size);
    }
    Ask(client, request);
    return client;
  }

  // Held by pointer because the zone has to begin in SetUp and end in TearDown, not with the
  // fixture object itself.
  std::unique_ptr<TimeZoneGuard> fZone;
};

// The flag is sent as false and the request is still taken: that "_ask" is there as a bool is what
// counts, not its value. With no "_presetTime" the panel shows time 0.
TEST_F(RequestTest, RequestWithOnlyAskPresetsTheStartOfTheEpochInLocalTime)
{
  Start();
  Requester* client = NewRequester();
  BMessage request('_EST');
  request.AddBool("_ask", false);
  Ask(client, request);

  ShownDate shown = Shown();
  EXPECT_EQ(std::make_tuple(shown.year, shown.month, shown.day, shown.hour, shown.minute),
            std::make_tuple(1970, 1, 1, 1, 0))
      << "00:00 UTC is 01:00 in the zone";
  EXPECT_EQ(ButtonLabel("done"), "> OK");
  EXPECT_TRUE(ButtonEnabled("done"));
  EXPECT_TRUE(ButtonEnabled("cancel"));
  EXPECT_FALSE(ButtonEnabled("bcast"));
  // Held to the end of the test, because the panel's members are read directly from here on.
  WindowLock lock(fWindow);
  EXPECT_TRUE(Panel()->fDay->fHasFocus);
  EXPECT_FALSE(Panel()->fNurTime);
  EXPECT_EQ(client->Count(), 0u) << "nothing is answered before the user decides";
}

TEST_F(RequestTest, TimeOnlyRequestHidesTheDateAndNamesTheButton)
{
  Start();
  BMessage extra;
  extra.AddBool("_onlyTime", true);
  extra.AddString("_okName", "send Time");
  PendingAt(2023, 6, 15, 8, 30, extra);
  // The label is "> " followed by the request's "_okName"; a request without that name shows ">
  // OK".
  EXPECT_EQ(ButtonLabel("done"), "> send Time");
  EXPECT_TRUE(SavePng("time-request.png"));
  EXPECT_TRUE(Hidden("year"));
  EXPECT_TRUE(Hidden("day"));
  EXPECT_FALSE(Hidden("hour"));
  WindowLock lock(fWindow);
  EXPECT_TRUE(Panel()->fNurTime);
  // The day field, which gets the focus in a full date request, is hidden here, so the hour has it
  // instead.
  EXPECT_TRUE(Panel()->fHour->fHasFocus);
}

TEST_F(RequestTest, PresetFromARequestLeavesTheReferenceDateAndActivatesTheWindow)
{
  Start();
  // Read before the request, to compare with the key afterwards: a preset moves the panel, but
  // must not move what counts as today.
  int32 todayKey = STMarkups::aMarkupsZgr->TodayKey();
  time_t now = time(nullptr);
  struct tm today;
  localtime_r(&now, &today);
  // The key is the date written as one number, year, month, day: 5 June 2025 gives 20250605.
  // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
  EXPECT_EQ(todayKey, (today.tm_year + 1900) * 10000 + (today.tm_mon + 1) * 100 + today.tm_mday);

  PendingAt(2023, 6, 15, 8, 30);
  ShownDate shown = Shown();
  EXPECT_EQ(std::make_tuple(shown.year, shown.month, shown.day, shown.hour, shown.minute),
            std::make_tuple(2023, 6, 15, 8, 30));
  EXPECT_EQ(STMarkups::aMarkupsZgr->TodayKey(), todayKey);
  WindowLock lock(fWindow);
  EXPECT_TRUE(fWindow->IsActive());
}

TEST_F(RequestTest, ConfirmingAnswersTheRequesterWithTheFieldsInOrder)
{
  Start();
  Requester* client = PendingAt(2024, 2, 29, 13, 5);
  Press("done");
  ASSERT_TRUE(client->WaitForCount(1));
  BMessage answer = client->At(0);
  EXPECT_EQ(answer.what, static_cast<uint32>('_EST'));
  // Requests and answers share the code '_EST', and "_ask" is what tells them apart. An answer
  // that carried it would pass for a request.
  EXPECT_FALSE(answer.HasBool("_ask"));
  std::vector<std::pair<std::string, type_code>> expected = {{">time", B_INT64_TYPE},
                                                             {">target", B_MESSENGER_TYPE},
                                                             {">stype", B_INT32_TYPE},
                                                             {">state", B_STRING_TYPE}};
  // Compares names, types and order in one go, so an added, missing or moved field fails here.
  EXPECT_EQ(Fields(answer), expected);
  // 13:05 in the zone is 12:05 UTC on that day, so the value is 1709208300. A conversion that
  // ignored the zone would be 3600 too high.
  EXPECT_EQ(answer.GetInt64(">time", 0), static_cast<int64>(LocalTime(2024, 2, 29, 13, 5)));
  EXPECT_EQ(answer.GetInt32(">stype", 9), 1);
  EXPECT_STREQ(answer.GetString(">state", ""), "send");
  BMessenger target;
  ASSERT_EQ(answer.FindMessenger(">target", &target), B_OK);
  EXPECT_EQ(target, BMessenger(client));

  // Back to no request: the panel at now, only "Broadcast" enabled, no field focused.
  EXPECT_EQ(ButtonLabel("done"), "OK");
  EXPECT_FALSE(ButtonEnabled("done"));
  EXPECT_TRUE(ButtonEnabled("bcast"));
  time_t now = time(nullptr);
  struct tm today;
  localtime_r(&now, &today);
  EXPECT_EQ(Shown().year, today.tm_year + 1900);
  WindowLock lock(fWindow);
  EXPECT_FALSE(Panel()->fDay->fHasFocus);
  EXPECT_FALSE(Panel()->fHour->fHasFocus);
}

TEST_F(RequestTest, ConfirmingInAmPmModeAnswersTheHourOfTheDay)
{
  // Stored before Start(), so that the program comes up in AM/PM mode.
  StoreSettings([](Prefs* prefs) { prefs->time_style = true; });
  Start();
  struct Case {
    int hour;  // the preset's hour of the day, shown as 12-hour value and AM/PM
  } cases[] = {{13}, {12}, {0}, {9}};
  for (const Case& c : cases) {
    // A new requester for each hour, so that a count of 1 means this round's answer and not an
    // earlier one.
    Requester* client = PendingAt(2024, 2, 10, c.hour, 5);
    ShownDate shown = Shown();
    // Hours 12 and 0 both leave no remainder and show as 12, so only the AM/PM value keeps them
    // apart: 13 is 1 with 2 (PM), 12 is 12 with 2, 0 is 12 with 1 (AM), 9 is 9 with 1.
    EXPECT_EQ(shown.hour, c.hour % 12 == 0 ? 12 : c.hour % 12) << c.hour;
    EXPECT_EQ(shown.amPm, c.hour >= 12 ? 2 : 1) << c.hour;
    Press("done");
    ASSERT_TRUE(client->WaitForCount(1));
    EXPECT_EQ(client->At(0).GetInt64(">time", 0), static_cast<int64>(LocalTime(2024, 2, 10, c.hour, 5)))
        << "answer for " << c.hour << ":05";
  }
}

TEST_F(RequestTest, BroadcastCarriesTheSixNumbersAndReachesAPendingRequester)
{
  Start();
  Requester* client = PendingAt(2024, 2, 29, 13, 5);
  // "Broadcast" is disabled while a request waits; its command still reaches the requester.
  ToWindow([] {
    // "_QuitMod" chooses the kind of answer and comes back in it as ">stype": 1 confirms, 0
    // cancels, -1 broadcasts. The lambda is called on the spot, so ToWindow gets the finished
    // message.
    BMessage broadcast('Qmod');
    broadcast.AddInt32("_QuitMod", -1);
    return broadcast;
  }());
  ASSERT_TRUE(client->WaitForCount(1));
  BMessage answer = client->At(0);
  std::vector<std::pair<std::string, type_code>> expected = {
      {">time", B_INT64_TYPE},  {"_year", B_INT32_TYPE},       {"_month", B_INT32_TYPE},
      {"_day", B_INT32_TYPE},   {"_hour", B_INT32_TYPE},       {"_min", B_INT32_TYPE},
      {"_sec", B_INT32_TYPE},   {">target", B_MESSENGER_TYPE}, {">stype", B_INT32_TYPE},
      {">state", B_STRING_TYPE}};
  EXPECT_EQ(Fields(answer), expected);
  EXPECT_EQ(answer.GetInt32("_year", 0), 2024);
  EXPECT_EQ(answer.GetInt32("_month", 0), 2);
  EXPECT_EQ(answer.GetInt32("_day", 0), 29);
  // The six numbers are the local time as shown in the panel, so the hour is 13, though ">time"
  // stands for 12:05 UTC.
  EXPECT_EQ(answer.GetInt32("_hour", 0), 13);
  EXPECT_EQ(answer.GetInt32("_min", 0), 5);
  // The default is 9 because 0 is the expected value: a missing "_sec" would otherwise pass.
  EXPECT_EQ(answer.GetInt32("_sec", 9), 0);
  EXPECT_EQ(answer.GetInt32(">stype", 9), -1);
  EXPECT_STREQ(answer.GetString(">state", ""), "2all");
  EXPECT_EQ(answer.GetInt64(">time", 0), static_cast<int64>(LocalTime(2024, 2, 29, 13, 5)));
}

TEST_F(RequestTest, CancelReturnsTheRequestersPointer)
{
  Start();
  BMessage extra;
  // Sent as "_itor" and expected back as "_resetPtr". The test only compares the value and never
  // follows it, so an arbitrary number will do.
  extra.AddPointer("_itor", reinterpret_cast<void*>(0x5eed));
  Requester* client = PendingAt(2024, 2, 29, 13, 5, extra);
  Press("cancel");
  ASSERT_TRUE(client->WaitForCount(1));
  BMessage answer = client->At(0);
  std::vector<std::pair<std::string, type_code>> expected = {{">time", B_INT64_TYPE},
                                                             {">target", B_MESSENGER_TYPE},
                                                             {">stype", B_INT32_TYPE},
                                                             {">state", B_STRING_TYPE},
                                                             {"_resetPtr", B_POINTER_TYPE}};
  EXPECT_EQ(Fields(answer), expected);
  EXPECT_EQ(answer.GetInt32(">stype", 9), 0);
  EXPECT_STREQ(answer.GetString(">state", ""), "cancel");
  EXPECT_EQ(Pointer(answer, "_resetPtr"), reinterpret_cast<void*>(0x5eed));
  EXPECT_FALSE(ButtonEnabled("cancel"));
}

TEST_F(RequestTest, SecondRequestCancelsTheFirstAndOnlyTheSecondIsAnswered)
{
  Start();
  BMessage firstExtra;
  // The two requests carry different pointers, so the cancel shows which of them it belongs to.
  firstExtra.AddPointer("_itor", reinterpret_cast<void*>(0x1111));
  Requester* first = PendingAt(2024, 2, 29, 13, 5, firstExtra);
  BMessage secondExtra;
  secondExtra.AddPointer("_itor", reinterpret_cast<void*>(0x2222));
  secondExtra.AddString("_okName", "second");
  Requester* second = PendingAt(2023, 6, 15, 8, 30, secondExtra);

  // Nothing has been pressed yet: taking over the second request is what sends the first its
  // cancel.
  ASSERT_TRUE(first->WaitForCount(1));
  EXPECT_EQ(first->At(0).GetInt32(">stype", 9), 0);
  EXPECT_EQ(Pointer(first->At(0), "_resetPtr"), reinterpret_cast<void*>(0x1111));
  ShownDate shown = Shown();
  EXPECT_EQ(std::make_tuple(shown.year, shown.month, shown.day), std::make_tuple(2023, 6, 15))
      << "the panel ends preset from the second request";
  EXPECT_EQ(ButtonLabel("done"), "> second");

  Press("done");
  ASSERT_TRUE(second->WaitForCount(1));
  EXPECT_EQ(second->At(0).GetInt32(">stype", 9), 1);
  EXPECT_EQ(second->At(0).GetInt64(">time", 0), static_cast<int64>(LocalTime(2023, 6, 15, 8, 30)));
  // The count is read only after the second answer has arrived and the window is in step; read
  // earlier, it could miss a stray message to the first requester.
  Sync();
  EXPECT_EQ(first->Count(), 1u) << "the first requester never gets an answer";
}

TEST_F(RequestTest, TargetFieldsOfTheRequestTravelInEveryAnswer)
{
  Start();
  BMessage extra;
  extra.AddPointer("_TargetWin", reinterpret_cast<void*>(0xabc0));
  extra.AddInt32("_TargetMsg", 7);
  Requester* client = PendingAt(2024, 2, 29, 13, 5, extra);
  Press("done");
  ASSERT_TRUE(client->WaitForCount(1));
  BMessage answer = client->At(0);
  // The two target fields stand between ">time" and ">target", in the order in which the request
  // gave them.
  std::vector<std::pair<std::string, type_code>> expected = {
      {">time", B_INT64_TYPE},       {"_TargetWin", B_POINTER_TYPE}, {"_TargetMsg", B_INT32_TYPE},
      {">target", B_MESSENGER_TYPE}, {">stype", B_INT32_TYPE},       {">state", B_STRING_TYPE}};
  EXPECT_EQ(Fields(answer), expected);
  EXPECT_EQ(Pointer(answer, "_TargetWin"), reinterpret_cast<void*>(0xabc0));
  EXPECT_EQ(answer.GetInt32("_TargetMsg", 0), 7);

  // The kept copy of the last request also marks the next request's cancel.
  Requester* next = PendingAt(2024, 3, 1, 10, 0);
  // Cancels by message instead of by the button; 0 is the value for cancel.
  ToWindow([] {
    BMessage cancel('Qmod');
    cancel.AddInt32("_QuitMod", 0);
    return cancel;
  }());
  ASSERT_TRUE(next->WaitForCount(1));
  EXPECT_FALSE(next->At(0).HasPointer("_TargetWin")) << "replaced by the request without them";
}

TEST_F(RequestTest, ConfirmWithoutAPendingRequestSendsNothingButResetsThePanel)
{
  Start();
  Requester* client = PendingAt(2023, 6, 15, 8, 30);
  Press("done");
  ASSERT_TRUE(client->WaitForCount(1));
  // A second confirmation with nobody waiting.
  ToWindow([] {
    // "OK" is disabled while no request waits, so the confirmation is sent as the message itself.
    BMessage done('Qmod');
    done.AddInt32("_QuitMod", 1);
    return done;
  }());
  Sync();
  EXPECT_EQ(client->Count(), 1u);
  EXPECT_NE(Shown().year, 2023);
}

TEST_F(RequestTest, ApplicationPassesOnlyRequestsToTheWindow)
{
  Start();
  Requester* client = NewRequester();
  BMessage answerLike('_EST');
  // A usable preset is included on purpose: if the application passed this message on, the panel
  // would show 2023.
  answerLike.AddInt64("_presetTime", LocalTime(2023, 6, 15, 8, 30));
  answerLike.AddInt64(">time", 0);
  ToApp(answerLike, client);
  EXPECT_NE(Shown().year, 2023) << "an '_EST' without \"_ask\" is an answer, not a request";
  EXPECT_FALSE(ButtonEnabled("done"));

  // The name is right but the type is int32, so a check for the name alone would take this for a
  // request.
  BMessage wrongType('_EST');
  wrongType.AddInt32("_ask", 1);
  ToApp(wrongType, client);
  EXPECT_FALSE(ButtonEnabled("done")) << "\"_ask\" must be a bool";
}

TEST_F(RequestTest, TodayNowKeepsTheButtonsInStepWithTheRequestState)
{
  Start();
  Choose(" Today-Now ");
  EXPECT_FALSE(ButtonEnabled("done")) << "no request: nothing to confirm";
  EXPECT_FALSE(ButtonEnabled("cancel"));
  EXPECT_TRUE(ButtonEnabled("bcast"));

  // With a request waiting, the item moves the panel to now but leaves the request as it is: the
  // button states stay, and the later "OK" still answers this requester.
  Requester* client = PendingAt(2023, 6, 15, 8, 30);
  Choose(" Today-Now ");
  EXPECT_NE(Shown().year, 2023) << "the panel is at now";
  EXPECT_TRUE(ButtonEnabled("done")) << "the request still waits";
  EXPECT_TRUE(ButtonEnabled("cancel"));
  EXPECT_FALSE(ButtonEnabled("bcast"));
  Press("done");
  ASSERT_TRUE(client->WaitForCount(1));
  EXPECT_EQ(client->At(0).GetInt32(">stype", 9), 1);
}

namespace {

// Presets at and beyond the ends of what the answer's 32-bit time can carry, in the zone of
// the fixture (CET); only the preset's low 32 bits count.
struct EdgePreset {
  const char* name;
  int64 preset;
  // What the panel should show, in the zone's local time. The test compares the year down to the
  // minute; the remaining values are not looked at.
  ShownDate shown;
};

// The panel keeps to whole years, 1902 to 2037, so times in December 1901 and January 2038 move to
// the nearest end. In the third row, 2^32 - 2^31 is 2147483648; its low 32 bits, read as a signed
// number, are -2147483648, the preset of the first row. The last two rows lie exactly on the ends
// and show unchanged.
const EdgePreset kEdgePresets[] = {
    {"the lowest 32-bit time, 1901/12/13 20:45:52 UTC", INT64_C(-2147483648), {1902, 1, 1, 0, 0, 0, false}},
    {"the highest, 2038/01/19 03:14:07 UTC", INT64_C(2147483647), {2037, 12, 31, 23, 59, 0, false}},
    {"high bits that do not count", (INT64_C(1) << 32) - INT64_C(2147483648), {1902, 1, 1, 0, 0, 0, false}},
    {"the last minute that fits", INT64_C(2145913140), {2037, 12, 31, 23, 59, 0, false}},
    {"the first minute of 1902 in CET", INT64_C(-2145920400), {1902, 1, 1, 0, 0, 0, false}},
};

}  // namespace

TEST_F(RequestTest, PresetsBeyondTheAnswersYearsShowTheNearestEndAndAnswerIt)
{
  Start();
  for (const EdgePreset& c : kEdgePresets) {
    SCOPED_TRACE(c.name);
    Requester* client = NewRequester();
    BMessage request('_EST');
    request.AddBool("_ask", true);
    // Sent as a 64-bit value, which is what lets the third row carry bits above the low 32.
    request.AddInt64("_presetTime", c.preset);
    Ask(client, request);
    Sync();
    ShownDate shown = Shown();
    EXPECT_EQ(shown.year, c.shown.year);
    EXPECT_EQ(shown.month, c.shown.month);
    EXPECT_EQ(shown.day, c.shown.day);
    EXPECT_EQ(shown.hour, c.shown.hour);
    EXPECT_EQ(shown.minute, c.shown.minute);

    // Confirmed without an edit, so the answer is the moved time and not the preset: the first row
    // sends -2147483648 and gets -2145920400 back, the first minute of 1902 in the zone.
    Press("done");
    ASSERT_TRUE(client->WaitForCount(1));
    // The answer carries exactly the time the panel showed.
    EXPECT_EQ(client->At(0).GetInt64(">time", 0),
              static_cast<int64>(
                  LocalTime(c.shown.year, c.shown.month, c.shown.day, c.shown.hour, c.shown.minute)));
  }
}

TEST_F(RequestTest, TheYearFieldRunsOverTheYearsTheAnswerCanCarry)
{
  Start();
  WindowLock lock(fWindow);
  // A signed 32-bit time runs from December 1901 to January 2038, so 1902 and 2037 are the first
  // and last years that fit in whole.
  EXPECT_EQ(Panel()->fYear->fMin, 1902);
  EXPECT_EQ(Panel()->fYear->fMax, 2037);
}
