/*
 * Drives BAlert through the headless display: an alert is opened, awaited by its title, answered
 * by button, click or key, and the index it reports is checked. Because the blocking Go holds its
 * thread until an answer comes, those tests run it on another thread or in a window's message
 * handler while the test thread does the pressing. Results come back through futures or atomics.
 * After each test no alert and no window may be left open.
 */
#include <Alert.h>
#include <AlertTesting.h>
#include <Button.h>
#include <Invoker.h>
#include <Looper.h>
#include <Message.h>

#include <atomic>
#include <future>
#include <thread>

#include "WidgetScene.h"

namespace testing_api = BPrivate::testing;

namespace {

enum { kAsk = 'ask_', kAnswer = 'answ' };

// Waits until the title is found both among the open alerts and among the windows, since the tests
// go on to use either. Gives false when WaitFor reaches its deadline.
bool WaitForAlert(const char* title)
{
  return WaitFor([title] {
    for (const auto& alert : testing_api::OpenAlerts()) {
      if (alert.title == title)
        return testing_api::FindWindow(title) != nullptr;
    }
    return false;
  });
}

BPoint Centre(BRect rect)
{
  return BPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

class AlertTest : public ::testing::Test {
 protected:
  void TearDown() override
  {
    // No alert may outlive its test.
    EXPECT_TRUE(WaitFor([] { return testing_api::OpenAlerts().empty(); }));
    ExpectAllWindowsGone();
  }
  TestHome fHome;
};

TEST_F(AlertTest, GoBlocksUntilAButtonIsPressedAndReturnsItsIndex)
{
  // A window belongs to the thread that makes it until it runs: make the alert where Go runs.
  std::future<int32> result = std::async(std::launch::async, [] {
    return (new BAlert("Question", "Save the changes?", "Cancel", "Discard", "Save"))->Go();
  });
  ASSERT_TRUE(WaitForAlert("Question"));
  std::vector<testing_api::AlertSnapshot> open = testing_api::OpenAlerts();
  // Also makes sure that index 0 in the press below can mean no other alert.
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].text, "Save the changes?");
  EXPECT_EQ(open[0].buttons, (std::vector<std::string>{"Cancel", "Discard", "Save"}));
  // A wait of zero seconds just polls: timeout means that Go is still blocked.
  EXPECT_EQ(result.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
      << "Go returned before a button was pressed";
  ASSERT_TRUE(testing_api::PressAlertButton(0, 1));
  EXPECT_EQ(result.get(), 1);
}

enum class Answer { kClick, kEnter, kShortcut };

struct AnswerCase {
  const char* name;
  Answer how;
  // The index Go must return; for a click it also selects the button to hit.
  int32 expected;
};

// AlertTest is already a testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class AlertAnswers : public AlertTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AlertAnswers, AButtonIsChosenByClickEnterOrItsShortcut)
{
  const AnswerCase& c = GetParam();
  std::future<int32> result = std::async(std::launch::async, [] {
    auto* alert = new BAlert("Answer", "Which one?", "First", "Second", "Third");
    alert->SetShortcut(0, 'f');
    return alert->Go();
  });
  ASSERT_TRUE(WaitForAlert("Answer"));
  BWindow* window = testing_api::FindWindow("Answer");
  auto* alert = dynamic_cast<BAlert*>(window);
  ASSERT_NE(alert, nullptr);
  // Lets the window finish its pending work first, so that the button frames are settled before
  // they are read.
  ASSERT_EQ(testing_api::WaitIdle(window), B_OK);
  switch (c.how) {
    case Answer::kClick: {
      BRect frame;
      {
        WindowLock lock(window);
        frame = alert->ButtonAt(c.expected)->Frame();
        // Frame() is in the coordinates of the button's parent; this takes it one level further
        // up, to the coordinates the click is given in.
        frame = alert->ButtonAt(c.expected)->Parent()->ConvertToParent(frame);
      }
      // Sent after the lock's scope has ended, because the window's own thread needs that lock to
      // handle the click.
      ASSERT_EQ(testing_api::Click(window, Centre(frame)), B_OK);
      break;
    }
    case Answer::kEnter:
      ASSERT_EQ(PressKey(window, B_ENTER), B_OK);
      break;
    case Answer::kShortcut:
      ASSERT_EQ(PressKey(window, 'f'), B_OK);
      break;
  }
  EXPECT_EQ(result.get(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Ways, AlertAnswers,
                         ::testing::Values(AnswerCase{"click_second", Answer::kClick, 1},
                                           AnswerCase{"click_first", Answer::kClick, 0},
                                           AnswerCase{"enter_takes_the_last", Answer::kEnter, 2},
                                           AnswerCase{"shortcut", Answer::kShortcut, 0}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) {
                           return std::string(info.param.name);
                         });

// A looper standing for the program's window that asked.
class AnswerLooper : public BLooper {
 public:
  AnswerLooper() : BLooper("answers") {}
  void MessageReceived(BMessage* message) override
  {
    if (message->what == kAnswer) {
      // The default of -2 keeps an answer without a "which" field apart from -1, which means that
      // no answer has arrived.
      fWhich = message->GetInt32("which", -2);
      return;
    }
    BLooper::MessageReceived(message);
  }
  // Written by the looper's thread and polled by the test's thread, hence atomic.
  std::atomic<int32> fWhich{-1};
};

TEST_F(AlertTest, GoWithAnInvokerReturnsAtOnceAndSendsTheChoice)
{
  auto* looper = new AnswerLooper();
  looper->Run();
  auto* alert = new BAlert("Async", "Go on?", "No", "Yes");
  EXPECT_EQ(alert->Go(new BInvoker(new BMessage(kAnswer), looper)), B_OK);
  ASSERT_TRUE(WaitForAlert("Async"));
  // Go has returned although nobody has chosen yet, so no message may have been sent.
  EXPECT_EQ(looper->fWhich, -1);
  ASSERT_TRUE(testing_api::PressAlertButton("Yes"));
  // The choice travels as a message to another thread, so it is waited for and not read at once.
  // "Yes" is the second button, index 1.
  EXPECT_TRUE(WaitFor([&] { return looper->fWhich == 1; }));
  // Quit requires the lock and destroys the looper, so fWhich must not be read after it.
  looper->Lock();
  looper->Quit();
}

// A window that runs an alert from its own thread, as a program's message handler does.
class AskingWindow : public RecordingWindow {
 public:
  AskingWindow() : RecordingWindow(BRect(50, 50, 249, 149), "asking") {}
  void MessageReceived(BMessage* message) override
  {
    if (message->what == kAsk) {
      auto* alert = new BAlert("info", "Nothing for this day.", " Thanks ");
      // Holds this window's thread inside its handler until the alert is answered.
      fResult = alert->Go();
      return;
    }
    RecordingWindow::MessageReceived(message);
  }
  std::atomic<int32> fResult{-1};
};

TEST_F(AlertTest, GoFromAWindowsOwnThreadWaitsWithoutBlockingOtherWindows)
{
  auto* window = new AskingWindow();
  window->Show();
  window->PostMessage(kAsk);
  ASSERT_TRUE(WaitForAlert("info"));
  BWindow* alertWindow = testing_api::FindWindow("info");
  // The alert can become idle although the asking window is still stuck in its handler, which
  // shows that it runs on a thread of its own.
  ASSERT_EQ(testing_api::WaitIdle(alertWindow), B_OK);
  ASSERT_EQ(PressKey(alertWindow, B_ENTER), B_OK);
  EXPECT_TRUE(WaitFor([&] { return window->fResult == 0; }));
  // The lock is granted once the handler has returned, so the window is not destroyed while it is
  // still in Go.
  window->Lock();
  window->Quit();
}

TEST_F(AlertTest, LongTextWrapsAndTheAlertGrowsForIt)
{
  auto* shortAlert = new BAlert("short", "One line.", "OK");
  // Copied now, because Quit destroys the alert while the frame is still needed for the
  // comparison.
  BRect shortFrame = shortAlert->Frame();
  shortAlert->Quit();  // never shown
  std::future<int32> result = std::async(std::launch::async, [] {
    return (new BAlert("long",
                       "CLV_App ...can used by any App..\n HaikuVersion: 111213\n  c/o: someone at example "
                       "dot org, and a sentence long enough that it cannot stay on one line of the alert",
                       "OK"))
        ->Go();
  });
  ASSERT_TRUE(WaitForAlert("long"));
  BWindow* window = testing_api::FindWindow("long");
  testing_api::WindowInfo info;
  ASSERT_TRUE(testing_api::GetWindowInfo(window, &info));
  // An equal width shows that the long text was wrapped and did not stretch the alert sideways.
  EXPECT_EQ(info.frame.Width(), shortFrame.Width());
  EXPECT_GT(info.frame.Height(), shortFrame.Height() + 30) << "four more lines";
  ASSERT_EQ(testing_api::WaitIdle(window), B_OK);
  testing_api::SaveWindowPNG(window, BuildPath("widgets_alert.png").c_str());
  // The information icon is a blue disc at the top left (left of its white glyph).
  rgb_color icon = testing_api::PixelAt(window, 17, 28);
  // Compares channels instead of an exact colour, so the test asks for a clear blue but not for
  // one particular shade.
  EXPECT_GT(icon.blue, icon.red + 60);
  ASSERT_TRUE(testing_api::PressAlertButton("OK"));
  EXPECT_EQ(result.get(), 0);
}

TEST_F(AlertTest, PressingAMissingButtonFails)
{
  EXPECT_FALSE(testing_api::PressAlertButton(0, 0)) << "no alert is open";
  std::future<int32> result =
      std::async(std::launch::async, [] { return (new BAlert("one", "Only one button.", "OK"))->Go(); });
  ASSERT_TRUE(WaitForAlert("one"));
  // The one button has index 0, so 1 is just past the end. Neither failed press may close the
  // alert, or the valid one below would find nothing to press.
  EXPECT_FALSE(testing_api::PressAlertButton(0, 1));
  EXPECT_FALSE(testing_api::PressAlertButton("Cancel"));
  ASSERT_TRUE(testing_api::PressAlertButton(0, 0));
  EXPECT_EQ(result.get(), 0);
}

}  // namespace
