/*
 * Talks to live windows by scripting messages: a get or set request carries a stack of specifiers,
 * goes through a BMessenger, and the reply is checked for its result or error. The fixture
 * supplies a window with two nested views and a helper that sends a request and waits for the
 * answer. Separate tests check that closing a flagged window ends the application, and that a
 * window which swallows its messages still answers for its own properties.
 */
#include <AppDefs.h>
#include <Application.h>
#include <Message.h>
#include <Messenger.h>
#include <Testing.h>
#include <View.h>
#include <Window.h>
#include <gtest/gtest.h>

#include <thread>

namespace T = BPrivate::testing;

namespace {

class WindowScripting : public ::testing::Test {
 protected:
  void SetUp() override
  {
    fWindow = new BWindow(BRect(50, 60, 249, 159), "scripted", B_TITLED_WINDOW, 0);
    BView* outer = new BView(BRect(5, 5, 104, 54), "outer", B_FOLLOW_NONE, 0);
    // Nested two levels down, so that finding "inner" from the window needs a search below the
    // direct children.
    outer->AddChild(new BView(BRect(10, 10, 29, 19), "inner", B_FOLLOW_NONE, 0));
    fWindow->AddChild(outer);
    fWindow->Show();
    ASSERT_EQ(T::WaitIdle(fWindow), B_OK);
  }
  void TearDown() override
  {
    if (fWindow->Lock())
      fWindow->Quit();
  }
  // Sends the request to the window and returns the reply.
  BMessage Ask(BMessage& request)
  {
    BMessage reply;
    // Blocks until the window's thread has replied, so the caller must not hold the window lock.
    EXPECT_EQ(BMessenger(fWindow).SendMessage(&request, &reply), B_OK);
    return reply;
  }

  BWindow* fWindow = nullptr;
};

TEST_F(WindowScripting, WindowPropertiesAnswerAndChange)
{
  BMessage frame(B_GET_PROPERTY);
  frame.AddSpecifier("Frame");
  BMessage reply = Ask(frame);
  BRect rect;
  ASSERT_EQ(reply.FindRect("result", &rect), B_OK);
  EXPECT_EQ(rect, BRect(50, 60, 249, 159));

  BMessage title(B_SET_PROPERTY);
  title.AddSpecifier("Title");
  title.AddString("data", "renamed");
  reply = Ask(title);
  // The default of -1 makes a reply without "error" fail; 0 would pass for B_OK.
  EXPECT_EQ(reply.GetInt32("error", -1), B_OK);
  BMessage getTitle(B_GET_PROPERTY);
  getTitle.AddSpecifier("Title");
  EXPECT_STREQ(Ask(getTitle).GetString("result", ""), "renamed");

  BMessage hidden(B_GET_PROPERTY);
  hidden.AddSpecifier("Hidden");
  // The default is the opposite of the expected value, so a missing result fails too.
  EXPECT_FALSE(Ask(hidden).GetBool("result", true));
}

TEST_F(WindowScripting, ViewsAreFoundByNameAtAnyDepth)
{
  BMessage request(B_GET_PROPERTY);
  request.AddSpecifier("Frame");
  // The specifier added last is resolved first: the window finds the view, then the view answers
  // for "Frame".
  request.AddSpecifier("View", "inner");
  BMessage reply = Ask(request);
  BRect rect;
  ASSERT_EQ(reply.FindRect("result", &rect), B_OK);
  // A view's frame is in its parent's coordinates, so the offset of "outer" does not show.
  EXPECT_EQ(rect, BRect(10, 10, 29, 19));

  BMessage hide(B_SET_PROPERTY);
  hide.AddSpecifier("Hidden");
  hide.AddSpecifier("View", "outer");
  hide.AddBool("data", true);
  // Waiting for the reply ensures that the view is hidden before the next question is sent.
  Ask(hide);
  BMessage hidden(B_GET_PROPERTY);
  hidden.AddSpecifier("Hidden");
  hidden.AddSpecifier("View", "inner");
  EXPECT_TRUE(Ask(hidden).GetBool("result", false)) << "a child of a hidden view is hidden";
}

TEST_F(WindowScripting, UnknownViewsAndPropertiesAreRefused)
{
  BMessage missing(B_GET_PROPERTY);
  missing.AddSpecifier("Frame");
  missing.AddSpecifier("View", "nowhere");
  EXPECT_EQ(Ask(missing).what, uint32(B_MESSAGE_NOT_UNDERSTOOD));
  // A view must not answer with its parent's idea of a property it does not have.
  BMessage unknown(B_GET_PROPERTY);
  unknown.AddSpecifier("Colour");
  unknown.AddSpecifier("View", "inner");
  BMessage reply = Ask(unknown);
  EXPECT_EQ(reply.what, uint32(B_MESSAGE_NOT_UNDERSTOOD));
  EXPECT_FALSE(reply.HasRect("result"));
}

TEST(QuitOnClose, ClosingTheWindowEndsTheApplication)
{
  BApplication app("application/x-vnd.calvoria-quit-on-close-test");
  BWindow* window = new BWindow(BRect(0, 0, 99, 99), "closing", B_TITLED_WINDOW, B_QUIT_ON_WINDOW_CLOSE);
  window->Show();
  // Run() blocks this thread, so the request to close has to come from another one.
  std::thread closer([window] {
    T::WaitIdle(window);
    BMessenger(window).SendMessage(B_QUIT_REQUESTED);  // what the close button sends
  });
  app.Run();  // returns only when the application quits
  closer.join();
  // Searched by title, as the window pointer is no longer valid here.
  EXPECT_EQ(T::FindWindow("closing"), nullptr);
}

}  // namespace

// A program's window that handles every message itself, never calling the base class.
class GreedyWindow : public BWindow {
 public:
  GreedyWindow() : BWindow(BRect(10, 10, 109, 59), "greedy", B_TITLED_WINDOW, 0) {}
  void MessageReceived(BMessage*) override { fSeen++; }
  int fSeen = 0;
};

TEST(GreedyWindowScripting, TheWindowsOwnPropertiesStillAnswer)
{
  GreedyWindow* window = new GreedyWindow();
  window->Show();
  ASSERT_EQ(T::WaitIdle(window), B_OK);
  BMessage title(B_GET_PROPERTY);
  title.AddSpecifier("Title");
  BMessage reply;
  // Limits of five seconds for delivery and for the reply turn an unanswered request into a
  // failure instead of a hang.
  ASSERT_EQ(BMessenger(window).SendMessage(&title, &reply, 5000000, 5000000), B_OK);
  EXPECT_STREQ(reply.GetString("result", ""), "greedy");
  // Its own messages still go to its MessageReceived.
  BMessenger(window).SendMessage('mine');
  // The message was sent without waiting for a reply, so the count is read after the window has
  // worked through its queue.
  ASSERT_EQ(T::WaitIdle(window), B_OK);
  window->Lock();
  // Exactly one: the title request was answered without passing through MessageReceived. The
  // counter is a plain int and is read under the lock.
  EXPECT_EQ(window->fSeen, 1);
  window->Quit();
}
