/*
 * Drives the widgets of a separate helper process through scripting messages alone. SetUp() starts
 * the helper under kPeer's signature and returns only once it is registered and counts one window,
 * so the tests can address it at once. Send() builds a request, adds the window as the outermost
 * specifier and hands back the reply. Invocations show up in the text of "rdate", which Text()
 * reads back and WaitFor() polls, because the helper's window handles an invoked message
 * separately from the scripting reply.
 */
#include <AppDefs.h>
#include <Roster.h>

#include <initializer_list>
#include <utility>

#include "ProgramsFixture.h"

namespace {

const char* kPeer = "application/x-vnd.calvoria-test-widgets";

class RemoteScripting : public ProgramsTest {
 protected:
  void SetUp() override
  {
    ProgramsTest::SetUp();
    pid_t pid = StartAt(HelperPath("widget_peer"), {kPeer}, {});
    ASSERT_GT(pid, 0);
    // The roster must name this very process for the signature, since every later BMessenger finds
    // its target by kPeer and not by pid.
    ASSERT_TRUE(WaitFor([pid] { return be_roster->TeamFor(kPeer) == pid; }));
    // The window comes with ReadyToRun: wait until the application counts it.
    ASSERT_TRUE(WaitFor([this] {
      BMessage count(B_COUNT_PROPERTIES);
      count.AddSpecifier("Window");
      BMessage reply;
      // A failed request or a reply without "result" reads as 0 and is simply polled again.
      return Ask(BMessenger(kPeer), &count, &reply) == B_OK && reply.GetInt32("result", 0) == 1;
    }));
  }

  // A request to the peer application, specifiers from the property out to its window.
  BMessage Send(uint32 what, std::initializer_list<std::pair<const char*, const char*>> specifiers,
                const BMessage* data = nullptr)
  {
    BMessage request(what);
    // The copy overwrites the whole message, its what included, so the command has to be set again
    // after it.
    if (data)
      request = *data, request.what = what;
    for (const auto& [property, name] : specifiers)
      name ? request.AddSpecifier(property, name) : request.AddSpecifier(property);
    // Added last because specifiers are resolved from the last one added inwards: window, then
    // view, then item or property.
    request.AddSpecifier("Window", "widgets");
    BMessage reply;
    EXPECT_EQ(Ask(BMessenger(kPeer), &request, &reply), B_OK);
    return reply;
  }

  std::string Text()
  {
    return Send(B_GET_PROPERTY, {{"Text", nullptr}, {"View", "rdate"}}).GetString("result", "(none)");
  }
};

TEST_F(RemoteScripting, AnotherProgramReadsAViewsTextAndAButtonsState)
{
  BMessage reply = Send(B_GET_PROPERTY, {{"Text", nullptr}, {"View", "rdate"}});
  EXPECT_EQ(reply.what, uint32(B_REPLY));
  EXPECT_EQ(reply.GetInt32("error", -1), B_OK);
  EXPECT_STREQ(reply.GetString("result", ""), "Mon 3 May 2027");
  EXPECT_TRUE(Send(B_GET_PROPERTY, {{"Enabled", nullptr}, {"View", "done"}}).GetBool("result", false));
  EXPECT_STREQ(Send(B_GET_PROPERTY, {{"Label", nullptr}, {"View", "done"}}).GetString("result", ""), "Done");
  EXPECT_STREQ(
      Send(B_GET_PROPERTY, {{"Label", nullptr}, {"Item", "Size"}, {"View", "menMF"}}).GetString("result", ""),
      "Small");
}

TEST_F(RemoteScripting, AnotherProgramInvokesAButtonAndAMenuItem)
{
  BMessage reply = Send(B_EXECUTE_PROPERTY, {{"View", "done"}});
  EXPECT_EQ(reply.GetInt32("error", -1), B_OK);
  EXPECT_TRUE(WaitFor([this] { return Text() == "done 1"; })) << Text();

  reply = Send(B_EXECUTE_PROPERTY, {{"Item", "Expand View"}, {"View", "menMF"}});
  EXPECT_EQ(reply.GetInt32("error", -1), B_OK);
  // The helper keeps one counter for all its commands, so the second invocation reads "expd 2"
  // whichever widget sent it.
  EXPECT_TRUE(WaitFor([this] { return Text() == "expd 2"; })) << Text();

  reply = Send(B_EXECUTE_PROPERTY, {{"Item", "Large"}, {"View", "menMF"}});
  EXPECT_TRUE(WaitFor([this] { return Text() == "larg 3"; })) << Text();
  // The fallback is true, so a reply without "result" fails here instead of passing as unmarked.
  EXPECT_FALSE(Send(B_GET_PROPERTY, {{"Marked", nullptr}, {"Item", "Small"}, {"View", "menMF"}})
                   .GetBool("result", true));
}

TEST_F(RemoteScripting, ADisabledButtonIsNotInvokedAndSaysSo)
{
  BMessage off;
  off.AddBool("data", false);
  EXPECT_EQ(Send(B_SET_PROPERTY, {{"Enabled", nullptr}, {"View", "done"}}, &off).GetInt32("error", -1), B_OK);
  EXPECT_EQ(Send(B_EXECUTE_PROPERTY, {{"View", "done"}}).GetInt32("error", -1), B_NOT_ALLOWED);
  // Something the window does handle, then the text: had the button fired, it would read "done 1".
  Send(B_EXECUTE_PROPERTY, {{"Item", "Expand View"}, {"View", "menMF"}});
  // The number is the proof: a button message handled earlier would have made this "expd 2".
  EXPECT_TRUE(WaitFor([this] { return Text() == "expd 1"; })) << Text();
}

TEST_F(RemoteScripting, ErrorsComeBackToTheAsker)
{
  BMessage reply = Send(B_GET_PROPERTY, {{"Text", nullptr}, {"View", "nowhere"}});
  EXPECT_EQ(reply.what, uint32(B_MESSAGE_NOT_UNDERSTOOD));
  EXPECT_EQ(reply.GetInt32("error", B_OK), B_NAME_NOT_FOUND);
  reply = Send(B_GET_PROPERTY, {{"Colour", nullptr}, {"View", "done"}});
  EXPECT_EQ(reply.what, uint32(B_MESSAGE_NOT_UNDERSTOOD));
  EXPECT_EQ(reply.GetInt32("error", B_OK), B_BAD_SCRIPT_SYNTAX);
  BMessage text;
  text.AddString("data", "x");
  reply = Send(B_SET_PROPERTY, {{"Text", nullptr}, {"View", "menMF"}}, &text);
  EXPECT_EQ(reply.GetInt32("error", B_OK), B_NOT_ALLOWED);
}

}  // namespace
