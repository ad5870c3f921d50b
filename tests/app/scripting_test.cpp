// The program driven and read only through scripting messages, the way another program (or a
// script on the bus) works it: menu items chosen by label, buttons invoked, fields set, and
// labels, marks, enabled and hidden states and frames read back.

#include <AppDefs.h>

#include "AppTestKit.h"

namespace {

int32 Error(const BMessage& reply)
{
  return reply.GetInt32("error", B_OK);
}

BMessage Int32Data(int32 value)
{
  BMessage data;
  data.AddInt32("data", value);
  return data;
}

}  // namespace

TEST_F(CalvoriaTest, MenuChosenByScriptExpandsTheWindowAndMarksTheItem)
{
  Start();
  BMessage reply = Script(B_GET_PROPERTY, {{"Marked", nullptr}, {"Item", "Expand View"}, {"View", "menMF"}});
  EXPECT_FALSE(reply.GetBool("result", true));

  reply = Script(B_EXECUTE_PROPERTY, {{"Item", "Expand View"}, {"View", "menMF"}});
  EXPECT_EQ(Error(reply), B_OK);
  reply = Script(B_GET_PROPERTY, {{"Marked", nullptr}, {"Item", "Expand View"}, {"View", "menMF"}});
  EXPECT_TRUE(reply.GetBool("result", false));
  reply = Script(B_GET_PROPERTY, {{"Frame", nullptr}});
  BRect frame;
  ASSERT_EQ(reply.FindRect("result", &frame), B_OK);
  EXPECT_EQ(frame, BRect(130, 130, 450, 370));
  reply = Script(B_GET_PROPERTY, {{"Hidden", nullptr}, {"View", "tZeit"}});
  EXPECT_TRUE(reply.GetBool("result", false)) << "the clock waits behind the month";
  reply = Script(B_GET_PROPERTY, {{"Hidden", nullptr}, {"View", "tMon"}});
  EXPECT_FALSE(reply.GetBool("result", true));

  // A count item is found by its whole label, counts and blanks included.
  reply = Script(B_GET_PROPERTY, {{"Enabled", nullptr}, {"Item", " 0 vEvents"}, {"View", "menMF"}});
  EXPECT_EQ(Error(reply), B_OK);
  EXPECT_FALSE(reply.GetBool("result", true)) << "no events folder";
}

TEST_F(CalvoriaTest, RequestAnsweredThroughScriptedButtons)
{
  Start();
  Requester* client = NewRequester();
  BMessage request = DateRequest(2024, 2, 29, 13, 5);
  request.AddString("_okName", "AskAlmer");
  Ask(client, request);

  EXPECT_STREQ(Script(B_GET_PROPERTY, {{"Label", nullptr}, {"View", "done"}}).GetString("result", ""),
               "> AskAlmer");
  EXPECT_FALSE(Script(B_GET_PROPERTY, {{"Enabled", nullptr}, {"View", "bcast"}}).GetBool("result", true));
  EXPECT_EQ(Script(B_GET_PROPERTY, {{"Value", nullptr}, {"View", "day"}}).GetInt32("result", 0), 29);

  // The user turns the day to the 3rd, then confirms.
  BMessage third = Int32Data(3);
  EXPECT_EQ(Error(Script(B_SET_PROPERTY, {{"Value", nullptr}, {"View", "day"}}, &third)), B_OK);
  EXPECT_EQ(Error(Script(B_EXECUTE_PROPERTY, {{"View", "done"}})), B_OK);
  ASSERT_TRUE(client->WaitForCount(1));
  EXPECT_EQ(client->At(0).GetInt64(">time", 0), static_cast<int64>(LocalTime(2024, 2, 3, 13, 5)));

  EXPECT_STREQ(Script(B_GET_PROPERTY, {{"Label", nullptr}, {"View", "done"}}).GetString("result", ""), "OK");
  EXPECT_FALSE(Script(B_GET_PROPERTY, {{"Enabled", nullptr}, {"View", "done"}}).GetBool("result", true));
  EXPECT_TRUE(Script(B_GET_PROPERTY, {{"Enabled", nullptr}, {"View", "bcast"}}).GetBool("result", false));
  // A disabled button cannot be pressed by a script either.
  EXPECT_EQ(Error(Script(B_EXECUTE_PROPERTY, {{"View", "done"}})), B_NOT_ALLOWED);
  EXPECT_EQ(client->Count(), 1u);
}

TEST_F(CalvoriaTest, ApplicationAnswersForItsNameAndItsWindow)
{
  Start();
  auto ask = [this](BMessage request) {
    BMessage reply;
    EXPECT_EQ(BMessenger(fApp).SendMessage(&request, &reply, B_INFINITE_TIMEOUT, 10000000), B_OK);
    return reply;
  };
  BMessage name(B_GET_PROPERTY);
  name.AddSpecifier("Name");
  EXPECT_STREQ(ask(name).GetString("result", ""), "application/x-vnd.KZ-Calvoria");

  BMessage count(B_COUNT_PROPERTIES);
  count.AddSpecifier("Window");
  EXPECT_EQ(ask(count).GetInt32("result", -1), 1);

  BMessage title(B_GET_PROPERTY);
  title.AddSpecifier("Title");
  title.AddSpecifier("Window", "Calvoria");
  EXPECT_STREQ(ask(title).GetString("result", ""), "Calvoria");

  BMessage clip(B_GET_PROPERTY);
  clip.AddSpecifier("Label");
  clip.AddSpecifier("View", "clip");
  clip.AddSpecifier("Window", "Calvoria");
  EXPECT_STREQ(ask(clip).GetString("result", ""), "Clip");
}
