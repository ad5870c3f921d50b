/*
 * Runs a real BApplication on the test's own thread and checks its start, message loop, quitting
 * and leftover messages. Each scene is a function that ReadyToRun calls inside Run(), so it can
 * post messages or start threads while the loop is alive. A 'STOP' or 'ANSR' message makes the
 * application post itself a quit request, which QuitRequested grants or refuses. What arrived
 * stays in the application's fields, and the test reads it after Run() has returned.
 */
#include <Application.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <TestHome.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

const char* kSignature = "application/x-vnd.calvoria-layer-test";

// An application whose ReadyToRun runs the test's scene, recording what reaches it.
class SceneApp : public BApplication {
 public:
  explicit SceneApp(std::function<void(SceneApp*)> scene) : BApplication(kSignature), fScene(std::move(scene))
  {
  }
  void ReadyToRun() override
  {
    // Both are noted before the scene runs, because LooperForThread gives null for this thread
    // again once Run() has returned.
    fReadyThread = find_thread(nullptr);
    fLooperOfThread = BLooper::LooperForThread(fReadyThread);
    fScene(this);
  }
  void MessageReceived(BMessage* message) override
  {
    fReceived.push_back(message->what);
    if (message->what == 'ANSR')
      fAnswerWasReply = message->IsReply();
    // Ending goes through the queue as a quit request instead of a direct Quit(), so QuitRequested
    // is asked each time.
    if (message->what == 'ANSR' || message->what == 'STOP')
      PostMessage(B_QUIT_REQUESTED);
  }
  bool QuitRequested() override
  {
    // With fRefusals at 1, the first request counts to 1 and 1 > 1 refuses it; the second counts
    // to 2 and is granted. With the default 0 the first request already ends the loop.
    fQuitAsked++;
    return fQuitAsked > fRefusals;
  }

  std::function<void(SceneApp*)> fScene;
  thread_id fReadyThread = -1;
  BLooper* fLooperOfThread = nullptr;
  std::vector<uint32> fReceived;
  bool fAnswerWasReply = false;
  int fQuitAsked = 0;
  int fRefusals = 0;
};

// Answers every message through its return address.
class Answerer : public BHandler {
 public:
  Answerer() : BHandler("answerer") {}
  void MessageReceived(BMessage* message) override
  {
    // Kept before replying, so that the test can compare it with a messenger for the application.
    fReturnAddress = message->ReturnAddress();
    BMessage answer('ANSR');
    message->SendReply(&answer);
  }
  BMessenger fReturnAddress;
};

TEST(Application, RunsOnTheCallingThreadUntilItQuits)
{
  // The inner block destroys the application before the last two checks, which expect be_app and
  // be_app_messenger to be cleared by then.
  thread_id self = find_thread(nullptr);
  {
    SceneApp app([](SceneApp* app) { app->PostMessage('STOP'); });
    ASSERT_EQ(app.InitCheck(), B_OK);
    EXPECT_EQ(be_app, &app);
    EXPECT_EQ(be_app_messenger, BMessenger(nullptr, &app));
    EXPECT_TRUE(be_app_messenger.IsValid());
    EXPECT_EQ(app.Run(), self);
    EXPECT_EQ(app.fReadyThread, self);
    EXPECT_EQ(app.fLooperOfThread, &app) << "the main thread runs the application's loop";
    EXPECT_EQ(BLooper::LooperForThread(self), nullptr) << "and no loop once Run has returned";
    // Only 'STOP' is recorded: the quit request goes to QuitRequested and never reaches
    // MessageReceived.
    EXPECT_EQ(app.fReceived, std::vector<uint32>{'STOP'});
    EXPECT_EQ(app.fQuitAsked, 1);
  }
  EXPECT_EQ(be_app, nullptr);
  EXPECT_FALSE(be_app_messenger.IsValid());
}

TEST(Application, AMessageSentWithoutAReplyTargetAnswersToTheApplication)
{
  BLooper* looper = new BLooper("answering");
  Answerer* answerer = new Answerer;
  looper->AddHandler(answerer);
  ASSERT_GE(looper->Run(), 0);
  {
    // The send names no reply target. The answer can then only end the loop if it comes back to
    // the application, where 'ANSR' posts the quit request.
    SceneApp app([answerer](SceneApp*) { BMessenger(answerer).SendMessage('ASK '); });
    app.Run();
    EXPECT_EQ(answerer->fReturnAddress, BMessenger(nullptr, &app));
    EXPECT_EQ(app.fReceived, std::vector<uint32>{'ANSR'});
    EXPECT_TRUE(app.fAnswerWasReply);
  }
  // Quit() needs the looper locked and destroys it, so the handler is taken off first and deleted
  // here by the test.
  ASSERT_TRUE(looper->Lock());
  looper->RemoveHandler(answerer);
  looper->Quit();
  delete answerer;
}

TEST(Application, ARefusedQuitRequestKeepsItRunning)
{
  SceneApp app([](SceneApp* app) {
    app->PostMessage(B_QUIT_REQUESTED);
    app->PostMessage('STOP');
  });
  // Set after construction but before Run(), as the scene's quit request is judged inside the
  // loop.
  app.fRefusals = 1;
  app.Run();
  EXPECT_EQ(app.fQuitAsked, 2);
  EXPECT_EQ(app.fReceived, std::vector<uint32>{'STOP'}) << "the message after the refusal must still come";
}

TEST(Application, QuitFromAnotherThreadEndsRun)
{
  std::thread quitter;
  SceneApp app([&quitter](SceneApp* app) {
    quitter = std::thread([app] {
      // The thread starts from within ReadyToRun, so it waits until the application reports itself
      // running before it calls Quit().
      ASSERT_TRUE(WaitFor([] { return be_app != nullptr && be_app->IsRunning(); }));
      app->Quit();
    });
  });
  EXPECT_EQ(app.Run(), find_thread(nullptr));
  quitter.join();
}

TEST(Application, ASignatureThatIsNotAnApplicationsIsRefused)
{
  // An empty string, a type other than application, and a name with no type in front.
  for (const char* bad : {"", "text/plain", "x-vnd.calvoria"}) {
    status_t error = B_OK;
    BApplication app(bad, &error);
    EXPECT_EQ(error, B_BAD_VALUE) << bad;
    EXPECT_EQ(app.InitCheck(), B_BAD_VALUE);
    EXPECT_EQ(app.Run(), B_BAD_VALUE);
    EXPECT_EQ(be_app, nullptr);
  }
}

// A synchronous send that the application will never handle must not wait for ever: sent after
// its loop ended (the object still there), or waiting in its queue when the loop ends.
TEST(Application, ASendThatTheEndedLoopWillNotHandleIsAnsweredAtOnce)
{
  constexpr bigtime_t kDeadline = 20000000;  // only so that the fault fails instead of hanging
  // Starts as a failure, so B_OK below can only come from the send itself.
  status_t queuedStatus = B_ERROR;
  BMessage queuedReply;
  std::thread sender;
  SceneApp app([&](SceneApp* app) {
    sender = std::thread([&] {
      BMessage ping('PING');
      queuedStatus = be_app_messenger.SendMessage(&ping, &queuedReply, B_INFINITE_TIMEOUT, kDeadline);
    });
    // Quit once the ping is queued behind the message being handled: the loop ends without it.
    ASSERT_TRUE(WaitFor([app] { return app->MessagesWaiting(); }));
    app->Quit();
  });
  app.Run();
  sender.join();
  // Delivery succeeded, hence B_OK; that nobody handled the ping shows only in the reply, whose
  // what is B_NO_REPLY.
  EXPECT_EQ(queuedStatus, B_OK);
  EXPECT_EQ(queuedReply.what, B_NO_REPLY);
  EXPECT_EQ(app.fReceived, std::vector<uint32>{}) << "the ping must not be handled after the quit";

  // The application object still exists here, but its loop has ended, so sending and posting fail
  // at once, with or without a reply wanted.
  BMessage late('LATE');
  BMessage reply;
  EXPECT_EQ(be_app_messenger.SendMessage(&late, &reply, B_INFINITE_TIMEOUT, kDeadline), B_BAD_PORT_ID);
  EXPECT_EQ(be_app_messenger.SendMessage('LATE'), B_BAD_PORT_ID);
  EXPECT_EQ(app.PostMessage('LATE'), B_BAD_PORT_ID);
}

}  // namespace
