/*
 * Tests how replies travel between BMessenger, BLooper and BHandler, both to a reply handler and
 * to a sender that waits. The fixture runs an Echo handler and a ReplyCollector in separate
 * loopers, so requests and answers cross threads. The test thread waits for a counter or a reply
 * before it looks at what the handlers recorded. The cases go from normal answers to dropped,
 * late, timed-out and self-addressed messages, and end with a deleted target.
 */
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <TestHome.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Answers 'ECHO' with 'ANSR' carrying the request's "n" plus one; keeps 'HOLD' unanswered (the
// test owns it then); for 'SELF' tries a synchronous send to its own looper; drops the rest.
class Echo : public BHandler {
 public:
  Echo() : BHandler("echo") {}
  // Runs in the looper's thread and writes plain members without a lock. Tests may read them after
  // seeing fHandled rise, or, for those set before SendReply, after receiving the reply.
  void MessageReceived(BMessage* message) override
  {
    fReturnAddress = message->ReturnAddress();
    fWasWaiting = message->IsSourceWaiting();
    switch (message->what) {
      case 'ECHO': {
        BMessage answer('ANSR');
        answer.AddInt32("n", message->GetInt32("n", 0) + 1);
        fReplyStatus = message->SendReply(&answer);
        break;
      }
      case 'HOLD':
        // Detaching takes the message away from the looper, which would otherwise delete it after
        // this call. fHeld then owns it, and the sender stays without an answer until someone
        // replies or deletes it.
        fHeld.reset(Looper()->DetachCurrentMessage());
        break;
      case 'SELF': {
        BMessage reply;
        // The only thread that could answer is the one making this call, so waiting would never
        // end.
        fSelfStatus = BMessenger(this).SendMessage('ECHO', &reply);
        break;
      }
    }
    // Comes last so that a test that sees the new count also sees the members written above.
    fHandled++;
  }
  BMessenger fReturnAddress;
  bool fWasWaiting = false;
  status_t fReplyStatus = B_ERROR;
  status_t fSelfStatus = B_ERROR;
  std::unique_ptr<BMessage> fHeld;
  std::atomic<int> fHandled{0};
};

// Keeps the replies it gets, with the thread they came in on.
class ReplyCollector : public BHandler {
 public:
  ReplyCollector() : BHandler("collector") {}
  void MessageReceived(BMessage* message) override
  {
    std::lock_guard<std::mutex> guard(fMutex);
    fWhats.push_back(message->what);
    // -1 marks a reply that carries no "n".
    fValues.push_back(message->GetInt32("n", -1));
    fIsReply.push_back(message->IsReply());
    fThreads.push_back(find_thread(nullptr));
  }
  size_t Count()
  {
    std::lock_guard<std::mutex> guard(fMutex);
    return fWhats.size();
  }
  // The vectors below grow together, one entry per message, so the same index describes the same
  // reply. Tests hold this mutex while reading them.
  std::mutex fMutex;
  std::vector<uint32> fWhats;
  std::vector<int32> fValues;
  std::vector<bool> fIsReply;
  std::vector<thread_id> fThreads;
};

// Two running loopers: the echo in one, the reply collector in the other.
class Replies : public ::testing::Test {
 protected:
  void SetUp() override
  {
    fEchoLooper = StartWith(fEcho = new Echo);
    fCollectorLooper = StartWith(fCollector = new ReplyCollector);
  }
  void TearDown() override
  {
    Stop(fEchoLooper, fEcho);
    Stop(fCollectorLooper, fCollector);
  }
  static BLooper* StartWith(BHandler* handler)
  {
    BLooper* looper = new BLooper("replies");
    looper->AddHandler(handler);
    EXPECT_GE(looper->Run(), 0);
    return looper;
  }
  // Detaches the handler under the lock, ends the looper and only then deletes the handler, so no
  // message can reach it while it is being destroyed. Quit also disposes of the looper.
  static void Stop(BLooper* looper, BHandler* handler)
  {
    ASSERT_TRUE(looper->Lock());
    looper->RemoveHandler(handler);
    looper->Quit();
    delete handler;
  }

  BLooper* fEchoLooper = nullptr;
  BLooper* fCollectorLooper = nullptr;
  Echo* fEcho = nullptr;
  ReplyCollector* fCollector = nullptr;
};

// The request carries 41 and the answer 42. The thread check proves that the collector's looper
// delivered the answer and not the thread that sent it.
TEST_F(Replies, AnAnswerGoesToTheReplyHandlerInItsLoopersThread)
{
  BMessage request('ECHO');
  request.AddInt32("n", 41);
  ASSERT_EQ(BMessenger(fEcho).SendMessage(&request, fCollector), B_OK);
  ASSERT_TRUE(WaitFor([this] { return fCollector->Count() == 1; }));
  // The echo records the status of its reply after sending it.
  ASSERT_TRUE(WaitFor([this] { return fEcho->fHandled.load() == 1; }));
  EXPECT_EQ(fEcho->fReturnAddress, BMessenger(fCollector));
  EXPECT_FALSE(fEcho->fWasWaiting);
  EXPECT_EQ(fEcho->fReplyStatus, B_OK);
  std::lock_guard<std::mutex> guard(fCollector->fMutex);
  EXPECT_EQ(fCollector->fWhats[0], 'ANSR');
  EXPECT_EQ(fCollector->fValues[0], 42);
  EXPECT_TRUE(fCollector->fIsReply[0]);
  EXPECT_EQ(fCollector->fThreads[0], fCollectorLooper->Thread());
}

TEST_F(Replies, ASynchronousSendWaitsForTheAnswer)
{
  BMessage request('ECHO');
  request.AddInt32("n", 9);
  BMessage reply;
  ASSERT_EQ(BMessenger(fEcho).SendMessage(&request, &reply), B_OK);
  EXPECT_EQ(reply.what, 'ANSR');
  EXPECT_EQ(reply.GetInt32("n", 0), 10);
  EXPECT_TRUE(reply.IsReply());
  // No wait for fHandled is needed: the echo sets this before it sends the reply that ended the
  // send above.
  EXPECT_TRUE(fEcho->fWasWaiting);
  // The request was copied: the sender's message is untouched.
  EXPECT_EQ(request.GetInt32("n", 0), 9);
  EXPECT_FALSE(request.WasDelivered());
}

// 'DROP' matches no case in the echo, so its looper disposes of the request unanswered. The send
// itself still returns B_OK, and the missing answer shows only in the what code of the reply.
TEST_F(Replies, AMessageDroppedUnansweredGivesNoReply)
{
  BMessage reply;
  ASSERT_EQ(BMessenger(fEcho).SendMessage('DROP', &reply), B_OK);
  EXPECT_EQ(reply.what, B_NO_REPLY);
}

TEST_F(Replies, AHeldMessageCanBeAnsweredLaterFromAnotherThread)
{
  BMessage reply;
  // Has to be another thread, started before the send, because the test thread blocks in
  // SendMessage until this one replies.
  std::thread answerer([this] {
    ASSERT_TRUE(WaitFor([this] { return fEcho->fHandled.load() == 1; }));
    ASSERT_TRUE(fEchoLooper->Lock());
    // Moved out under the looper's lock, since the handler writes fHeld in the looper's thread.
    // The second SendReply below shows that a request can be answered only once.
    std::unique_ptr<BMessage> held = std::move(fEcho->fHeld);
    fEchoLooper->Unlock();
    ASSERT_NE(held, nullptr);
    BMessage answer('LATE');
    EXPECT_EQ(held->SendReply(&answer), B_OK);
    EXPECT_EQ(held->SendReply(&answer), B_DUPLICATE_REPLY);
  });
  ASSERT_EQ(BMessenger(fEcho).SendMessage('HOLD', &reply), B_OK);
  answerer.join();
  EXPECT_EQ(reply.what, 'LATE');
}

TEST_F(Replies, AReplyTimeoutEndsTheWaitAndALateAnswerFailsCleanly)
{
  BMessage reply;
  BMessage request('HOLD');
  // The infinite timeout is for delivery; the 1000 microseconds limit the wait for a reply, which
  // the echo never sends for 'HOLD'.
  EXPECT_EQ(BMessenger(fEcho).SendMessage(&request, &reply, B_INFINITE_TIMEOUT, 1000), B_TIMED_OUT);
  // The timeout may pass before the echo has handled the request, so fHeld is not read until the
  // count says so.
  ASSERT_TRUE(WaitFor([this] { return fEcho->fHandled.load() == 1; }));
  ASSERT_TRUE(fEchoLooper->Lock());
  std::unique_ptr<BMessage> held = std::move(fEcho->fHeld);
  fEchoLooper->Unlock();
  ASSERT_NE(held, nullptr);
  // Whoever waited is gone: answering (and deleting) must neither crash nor reach anyone.
  BMessage answer('LATE');
  EXPECT_NE(held->SendReply(&answer), B_OK);
  held.reset();
}

TEST_F(Replies, ASynchronousSendToTheOwnLooperWouldBlock)
{
  // Sent without waiting, so only the inner send in the handler can be the one that would block.
  // fSelfStatus starts as B_ERROR, so the expected value must come from that send.
  ASSERT_EQ(BMessenger(fEcho).SendMessage('SELF'), B_OK);
  ASSERT_TRUE(WaitFor([this] { return fEcho->fHandled.load() == 1; }));
  EXPECT_EQ(fEcho->fSelfStatus, B_WOULD_BLOCK);
}

TEST_F(Replies, SendingToADeletedHandlerFailsAndNeverReachesAnother)
{
  Echo* doomed = new Echo;
  ASSERT_TRUE(fEchoLooper->Lock());
  fEchoLooper->AddHandler(doomed);
  fEchoLooper->Unlock();
  // Made while the handler is attached, so it holds a valid address that outlives its target.
  BMessenger messenger(doomed);
  // Removal, deletion and the adding of the successor happen under one lock, so the looper
  // dispatches nothing in between. The successor may even get the same memory address, but the old
  // messenger must still not reach it.
  ASSERT_TRUE(fEchoLooper->Lock());
  fEchoLooper->RemoveHandler(doomed);
  delete doomed;
  // A new handler must not inherit the old one's token.
  Echo* successor = new Echo;
  fEchoLooper->AddHandler(successor);
  fEchoLooper->Unlock();
  BMessage reply;
  EXPECT_EQ(messenger.SendMessage('ECHO', &reply), B_BAD_HANDLER);
  EXPECT_EQ(messenger.SendMessage('ECHO', fCollector), B_BAD_HANDLER);
  EXPECT_FALSE(messenger.IsValid());
  BLooper* looper = nullptr;
  EXPECT_EQ(messenger.Target(&looper), nullptr);
  ASSERT_EQ(BMessenger(successor).SendMessage('ECHO', &reply), B_OK);
  // The echo replies before it counts, so having the reply does not mean the handler is done. This
  // wait and the lock below keep the delete from running during its last steps.
  EXPECT_TRUE(WaitFor([successor] { return successor->fHandled.load() == 1; }));
  ASSERT_TRUE(fEchoLooper->Lock());
  fEchoLooper->RemoveHandler(successor);
  fEchoLooper->Unlock();
  delete successor;
}

}  // namespace
