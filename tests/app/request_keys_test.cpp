// The keyboard and the window's end while a date request waits: Enter answers as "OK" does and
// Escape cancels as "Cancel" does, from any field or with none focused; an open menu keeps its
// keys; without a request the keys change nothing; closing or quitting cancels the request
// before the program ends.

#include <InterfaceDefs.h>

#include "AppTestKit.h"
#include "ControlMessages.h"

namespace {

constexpr uint32 kMarker = 'mark';

}  // namespace

class RequestKeysTest : public CalvoriaTest {
 protected:
  // Every answer the requester has got: a marker sent after everything the window sent arrives
  // last, so an answer sent twice would be among them.
  std::vector<BMessage> Answers(Requester* client)
  {
    Sync();
    size_t before = client->Count();
    BMessenger(client).SendMessage(kMarker);
    EXPECT_TRUE(client->WaitForCount(before + 1));
    std::vector<BMessage> answers;
    for (size_t i = 0; i < client->Count(); i++) {
      if (client->At(i).what == '_EST')
        answers.push_back(client->At(i));
    }
    return answers;
  }

  Requester* Asking(bool onlyTime = false)
  {
    Requester* client = NewRequester();
    BMessage request = DateRequest(2024, 2, 29, 13, 5);
    request.AddBool("_onlyTime", onlyTime);
    request.AddPointer("_itor", reinterpret_cast<void*>(0x5eed));
    Ask(client, request);
    EXPECT_TRUE(ButtonEnabled("done"));
    return client;
  }

  void Focus(int32 fieldNo)
  {
    BMessage focus(kMsgFocusRequest);
    focus.AddInt32("_lfdnr", fieldNo);
    ToWindow(focus);
  }

  void Type(char key)
  {
    ASSERT_EQ(BPrivate::testing::TypeKey(fWindow, key), B_OK);
    Sync();
  }
};

struct AnswerKeyCase {
  const char* name;
  char key;
  bool onlyTime;
  int32 focus;  // 0: as the request left it (day, or hour in time-only mode); 51: no field
  int32 stype;
};

class AnswerKeys : public RequestKeysTest, public ::testing::WithParamInterface<AnswerKeyCase> {};

TEST_P(AnswerKeys, AnswerOrCancelThePendingRequestOnce)
{
  const AnswerKeyCase& c = GetParam();
  Start();
  Requester* client = Asking(c.onlyTime);
  if (c.focus != 0)
    Focus(c.focus);
  if (c.key == B_ENTER)
    Type(B_DOWN_ARROW);  // an edit before the answer: with a field focused it is in the answer
  Type(c.key);
  std::vector<BMessage> answers = Answers(client);
  ASSERT_EQ(answers.size(), 1u) << "one key, one answer";
  const BMessage& answer = answers[0];
  EXPECT_EQ(answer.GetInt32(">stype", 9), c.stype);
  EXPECT_STREQ(answer.GetString(">state", ""), c.stype == 1 ? "send" : "cancel");
  if (c.stype == 0) {
    void* reset = nullptr;
    EXPECT_EQ(answer.FindPointer("_resetPtr", &reset), B_OK);
    EXPECT_EQ(reset, reinterpret_cast<void*>(0x5eed));
  } else {
    // Down on the focused day made it the 28th, on the hour 12:05; with no field focused the key
    // went nowhere.
    time_t expected = c.focus == kFieldLeftEnd ? LocalTime(2024, 2, 29, 13, 5)
                      : c.onlyTime             ? LocalTime(2024, 2, 29, 12, 5)
                                               : LocalTime(2024, 2, 28, 13, 5);
    EXPECT_EQ(answer.GetInt64(">time", 0), static_cast<int64>(expected));
  }
  EXPECT_FALSE(ButtonEnabled("done")) << "no request waits any more";
  EXPECT_FALSE(ButtonEnabled("cancel"));
  EXPECT_TRUE(ButtonEnabled("bcast"));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, AnswerKeys,
    ::testing::Values(AnswerKeyCase{"enter_on_the_day", B_ENTER, false, 0, 1},
                      AnswerKeyCase{"escape_on_the_day", B_ESCAPE, false, 0, 0},
                      AnswerKeyCase{"enter_on_the_hour_of_a_time_request", B_ENTER, true, 0, 1},
                      AnswerKeyCase{"escape_on_the_year", B_ESCAPE, false, kFieldYear, 0},
                      AnswerKeyCase{"enter_with_no_field_focused", B_ENTER, false, kFieldLeftEnd, 1},
                      AnswerKeyCase{"escape_with_no_field_focused", B_ESCAPE, false, kFieldLeftEnd, 0}),
    [](const ::testing::TestParamInfo<AnswerKeyCase>& info) { return std::string(info.param.name); });

// Without a request Enter and Escape change nothing: the panel keeps an edit (a reset to now
// would drop it), from a field or with none focused.
TEST_F(RequestKeysTest, WithoutARequestEnterAndEscapeChangeNothing)
{
  Start();
  for (int32 focus : {kFieldDay, kFieldLeftEnd}) {
    Focus(kFieldYear);
    Type(B_DOWN_ARROW);
    int32 year = Shown().year;
    Focus(focus);
    Type(B_ENTER);
    Type(B_ESCAPE);
    EXPECT_EQ(Shown().year, year) << "focus " << focus;
    EXPECT_FALSE(ButtonEnabled("done"));
    EXPECT_TRUE(ButtonEnabled("bcast"));
  }
}

// The open menu takes its keys: Escape closes it, Down and Enter choose its first item, and
// none of them reaches the panel or the request, also not the release of the Enter that closed
// the menu.
TEST_F(RequestKeysTest, AnOpenMenuTakesItsKeysBeforeTheRequest)
{
  Start();
  Requester* client = Asking();
  ShownDate before = Shown();
  ClickIn("menMF", BPoint(9, 11));
  BWindow* popup = OpenMenuWindow();
  ASSERT_NE(popup, nullptr);
  Type(B_ESCAPE);
  ASSERT_TRUE(WaitFor([] { return !BPrivate::testing::IsMenuOpen(); }));
  ClickIn("menMF", BPoint(9, 11));
  ASSERT_NE(OpenMenuWindow(), nullptr);
  bool tab = Marked("WindowTab");
  for (int i = 0; i < 6; i++) Type(B_DOWN_ARROW);
  Type(B_UP_ARROW);
  for (int i = 0; i < 4; i++) Type(B_UP_ARROW);
  Type(B_ENTER);  // the first item, WindowTab
  EXPECT_FALSE(BPrivate::testing::IsMenuOpen());
  EXPECT_NE(Marked("WindowTab"), tab) << "Enter chose the menu's item";
  EXPECT_TRUE(Answers(client).empty()) << "the menu's keys answered the request";
  EXPECT_TRUE(ButtonEnabled("done")) << "the request still waits";
  EXPECT_EQ(Shown().day, before.day) << "the menu's Down and Up keys stepped the day";
  EXPECT_EQ(Shown().month, before.month);
}

// However the window ends (its close control, "Quit", Ctrl+Q, the desktop asking the program
// to quit), the requester gets the cancel "Cancel" sends, once, and then the program ends.
struct EndCase {
  const char* name;
  int how;
};

class EndingWindow : public RequestKeysTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndingWindow, CancelsThePendingRequestFirst)
{
  Start();
  Requester* client = Asking();
  switch (GetParam().how) {
    case 0:
      fWindowMessenger.SendMessage(B_QUIT_REQUESTED);
      break;
    case 1:
      Choose("Quit");
      break;
    case 2:
      ASSERT_EQ(BPrivate::testing::TypeKey(fWindow, "q", 0, B_COMMAND_KEY), B_OK);
      break;
    case 3:
      fApp->PostMessage(B_QUIT_REQUESTED);
      break;
  }
  fAppThread.join();
  delete fApp;
  fApp = nullptr;
  fWindow = nullptr;
  EXPECT_TRUE(WindowGone());
  std::vector<BMessage> answers = Answers(client);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].GetInt32(">stype", 9), 0);
  EXPECT_STREQ(answers[0].GetString(">state", ""), "cancel");
  void* reset = nullptr;
  EXPECT_EQ(answers[0].FindPointer("_resetPtr", &reset), B_OK);
  EXPECT_EQ(reset, reinterpret_cast<void*>(0x5eed));
}

INSTANTIATE_TEST_SUITE_P(Ends, EndingWindow,
                         ::testing::Values(EndCase{"close_control", 0}, EndCase{"quit_item", 1},
                                           EndCase{"quit_shortcut", 2}, EndCase{"application_quit", 3}),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                           return std::string(info.param.name);
                         });

// Without a request, closing sends nothing to an earlier requester.
TEST_F(RequestKeysTest, ClosingWithoutARequestSendsNothing)
{
  Start();
  Requester* client = Asking();
  Press("done");
  ASSERT_EQ(Answers(client).size(), 1u);
  fWindowMessenger.SendMessage(B_QUIT_REQUESTED);
  fAppThread.join();
  delete fApp;
  fApp = nullptr;
  fWindow = nullptr;
  EXPECT_EQ(Answers(client).size(), 1u) << "a close without a request sent a second answer";
}
