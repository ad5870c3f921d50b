/*
 * Checks a BLooper running on its own thread: message order, sends to targets that are gone,
 * finding a looper by thread, and locking. The fixture starts a looper whose preferred handler
 * records each message together with the thread it ran on. Tests post from the test thread and
 * wait for the recorder to catch up. Handlers are added, removed and deleted only while the looper
 * is locked, since its thread may be dispatching at that moment.
 */
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <TestHome.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Records what it receives, in order, from the looper's thread.
class Recorder : public BHandler {
 public:
  explicit Recorder(const char* name = "recorder") : BHandler(name) {}
  void MessageReceived(BMessage* message) override
  {
    // The looper's thread writes these lists while the test thread polls them, so each access
    // takes the mutex and the getters return copies.
    std::lock_guard<std::mutex> guard(fMutex);
    // A message without "n", such as 'HELD', is recorded as -1, so the count still grows by one.
    fSeen.push_back(message->GetInt32("n", -1));
    fWhats.push_back(message->what);
    fThreads.push_back(find_thread(nullptr));
  }
  std::vector<int32> Seen()
  {
    std::lock_guard<std::mutex> guard(fMutex);
    return fSeen;
  }
  std::vector<thread_id> Threads()
  {
    std::lock_guard<std::mutex> guard(fMutex);
    return fThreads;
  }
  size_t Count()
  {
    std::lock_guard<std::mutex> guard(fMutex);
    return fSeen.size();
  }

 private:
  std::mutex fMutex;
  std::vector<int32> fSeen;
  std::vector<uint32> fWhats;
  std::vector<thread_id> fThreads;
};

// A running looper with a recorder as its preferred handler, quit at the end of the test.
class LooperFixture : public ::testing::Test {
 protected:
  void SetUp() override
  {
    fLooper = new BLooper("test looper");
    fRecorder = new Recorder;
    fLooper->AddHandler(fRecorder);
    // Messages posted without naming a handler go to the preferred one, which is how a plain
    // PostMessage reaches the recorder.
    fLooper->SetPreferredHandler(fRecorder);
    fLooperThread = fLooper->Run();
    ASSERT_GE(fLooperThread, 0);
  }
  void TearDown() override
  {
    // A test that quits the looper itself sets fLooper to null and has already removed the
    // recorder, so only the delete is left to do.
    if (fLooper != nullptr) {
      ASSERT_TRUE(fLooper->Lock());
      // Removed before Quit() destroys the looper, so that the recorder stays the fixture's to
      // delete.
      fLooper->RemoveHandler(fRecorder);
      fLooper->Quit();
    }
    delete fRecorder;
  }

  BLooper* fLooper = nullptr;
  Recorder* fRecorder = nullptr;
  thread_id fLooperThread = -1;
};

TEST_F(LooperFixture, DeliversInFifoOrderFromManyPosts)
{
  constexpr int32 kCount = 500;
  for (int32 i = 0; i < kCount; i++) {
    BMessage message('NUMB');
    message.AddInt32("n", i);
    ASSERT_EQ(fLooper->PostMessage(&message), B_OK);
  }
  // Posting only queues, so the lists are compared once all 500 messages have been handled.
  ASSERT_TRUE(WaitFor([this] { return fRecorder->Count() == kCount; }, 5000));
  std::vector<int32> seen = fRecorder->Seen();
  for (int32 i = 0; i < kCount; i++) ASSERT_EQ(seen[i], i) << "message " << i << " out of order";
  for (thread_id thread : fRecorder->Threads()) EXPECT_EQ(thread, fLooperThread);
}

TEST_F(LooperFixture, SendToDeletedHandlerFailsAtOnce)
{
  Recorder* extra = new Recorder("extra");
  ASSERT_TRUE(fLooper->Lock());
  fLooper->AddHandler(extra);
  fLooper->Unlock();
  BMessenger messenger(extra);
  ASSERT_TRUE(messenger.IsValid());
  ASSERT_TRUE(fLooper->Lock());
  // Deleted while still attached to a looper that keeps running. That is why the error below names
  // the handler and not the port.
  delete extra;
  fLooper->Unlock();
  EXPECT_FALSE(messenger.IsValid());
  EXPECT_EQ(messenger.SendMessage('GONE'), B_BAD_HANDLER);
}

TEST_F(LooperFixture, SendToQuitLooperFailsAtOnce)
{
  BMessenger messenger(nullptr, fLooper);
  ASSERT_TRUE(messenger.IsValid());
  ASSERT_TRUE(fLooper->Lock());
  fLooper->RemoveHandler(fRecorder);
  fLooper->Quit();
  // Quit() has destroyed the looper; null keeps TearDown from locking it again.
  fLooper = nullptr;
  EXPECT_FALSE(messenger.IsValid());
  EXPECT_EQ(messenger.SendMessage('GONE'), B_BAD_PORT_ID);
  BMessage reply;
  BMessage request('GONE');
  // A send that wants a reply must fail in the same way, without waiting out the one second
  // allowed for the reply.
  EXPECT_EQ(messenger.SendMessage(&request, &reply, B_INFINITE_TIMEOUT, 1000000), B_BAD_PORT_ID);
  EXPECT_FALSE(messenger.LockTarget());
}

// Looks up the looper of the thread it runs on, as a modal loop does before blocking it.
class ThreadLooperProbe : public BHandler {
 public:
  ThreadLooperProbe() : BHandler("probe") {}
  void MessageReceived(BMessage*) override { fFound = BLooper::LooperForThread(find_thread(nullptr)); }
  // Written on the looper's thread and polled by the test; null means the probe has not run yet.
  std::atomic<BLooper*> fFound{nullptr};
};

TEST_F(LooperFixture, LooperForThreadFindsTheLooperOfItsOwnThreadOnly)
{
  ThreadLooperProbe* probe = new ThreadLooperProbe;
  BLooper* other = new BLooper("other looper");
  ASSERT_GE(other->Run(), 0);
  ASSERT_TRUE(fLooper->Lock());
  fLooper->AddHandler(probe);
  fLooper->Unlock();
  // Names the probe as target, since the recorder is still the preferred handler.
  ASSERT_EQ(fLooper->PostMessage('PROB', probe), B_OK);
  ASSERT_TRUE(WaitFor([probe] { return probe->fFound.load() != nullptr; }));
  EXPECT_EQ(probe->fFound.load(), fLooper);

  EXPECT_EQ(BLooper::LooperForThread(fLooperThread), fLooper);
  EXPECT_EQ(BLooper::LooperForThread(other->Thread()), other);
  EXPECT_EQ(BLooper::LooperForThread(find_thread(nullptr)), nullptr) << "the test thread runs no loop";
  EXPECT_EQ(BLooper::LooperForThread(-1), nullptr);

  // The thread id is saved first, because other must not be touched after Quit() has destroyed it.
  thread_id otherThread = other->Thread();
  ASSERT_TRUE(other->Lock());
  other->Quit();
  EXPECT_EQ(BLooper::LooperForThread(otherThread), nullptr) << "a quit looper is forgotten";
  EXPECT_EQ(BLooper::LooperForThread(fLooperThread), fLooper);

  ASSERT_TRUE(fLooper->Lock());
  fLooper->RemoveHandler(probe);
  fLooper->Unlock();
  delete probe;
}

TEST_F(LooperFixture, LockIsRecursiveAndKeepsOtherThreadsAndMessagesOut)
{
  ASSERT_TRUE(fLooper->Lock());
  // Two locks by the same thread: CountLocks() has to show 2, and both must be undone before
  // anyone else gets in.
  ASSERT_TRUE(fLooper->Lock());
  EXPECT_TRUE(fLooper->IsLocked());
  EXPECT_EQ(fLooper->CountLocks(), 2);
  EXPECT_EQ(fLooper->LockingThread(), find_thread(nullptr));
  // Posting works while the looper is locked; the message just waits in the queue until the last
  // Unlock().
  ASSERT_EQ(fLooper->PostMessage('HELD'), B_OK);

  // Tries the lock from a fresh thread for 20000 microseconds, that is 20 ms, and gives back the
  // status. Joining before the return makes the captured locals safe to read.
  auto otherThreadGetsIn = [this] {
    status_t status = B_ERROR;
    bool lockedThere = true;
    std::thread other([&] {
      lockedThere = fLooper->IsLocked();
      status = fLooper->LockWithTimeout(20000);
      if (status == B_OK)
        fLooper->Unlock();
    });
    other.join();
    EXPECT_FALSE(lockedThere) << "IsLocked answers for the calling thread only";
    return status;
  };
  EXPECT_EQ(otherThreadGetsIn(), B_TIMED_OUT);
  fLooper->Unlock();
  EXPECT_EQ(fLooper->CountLocks(), 1);
  EXPECT_EQ(otherThreadGetsIn(), B_TIMED_OUT) << "one Unlock of two must keep the lock";
  EXPECT_EQ(fRecorder->Count(), 0u) << "a message was dispatched while the looper was locked";
  fLooper->Unlock();
  EXPECT_FALSE(fLooper->IsLocked());
  // With the last lock gone, the held message is delivered without another post.
  EXPECT_TRUE(WaitFor([this] { return fRecorder->Count() == 1; }));
  EXPECT_EQ(otherThreadGetsIn(), B_OK);
}

// Blocks inside its first message until released, and tells whether a message is in progress.
class GateHandler : public BHandler {
 public:
  GateHandler() : BHandler("gate") {}
  void MessageReceived(BMessage* message) override
  {
    fBusy = true;
    if (message->what == 'GATE') {
      // Set before blocking, so the test can tell that the looper's thread is in the middle of a
      // message.
      fInside = true;
      std::unique_lock<std::mutex> guard(fMutex);
      fOpened.wait(guard, [this] { return fOpen; });
    }
    // Counted before fBusy is cleared, so whoever sees the handler idle also sees the finished
    // message in the count.
    fHandled++;
    fBusy = false;
  }
  void Open()
  {
    {
      // The flag changes under the mutex, so the waiting thread cannot miss it between testing
      // fOpen and going to sleep.
      std::lock_guard<std::mutex> guard(fMutex);
      fOpen = true;
    }
    fOpened.notify_all();
  }
  std::atomic<bool> fBusy{false};
  std::atomic<bool> fInside{false};
  std::atomic<int> fHandled{0};

 private:
  std::mutex fMutex;
  std::condition_variable fOpened;
  bool fOpen = false;
};

TEST_F(LooperFixture, LockFromAnotherThreadWaitsUntilTheLooperIsBetweenMessages)
{
  GateHandler* gate = new GateHandler;
  ASSERT_TRUE(fLooper->Lock());
  fLooper->AddHandler(gate);
  fLooper->SetPreferredHandler(gate);
  fLooper->Unlock();
  constexpr int kFollowing = 200;
  ASSERT_EQ(fLooper->PostMessage('GATE'), B_OK);
  // The backlog gives the loop more work as soon as the gate opens, so the other thread has to get
  // the lock between messages and not from an idle looper.
  for (int i = 0; i < kFollowing; i++) ASSERT_EQ(fLooper->PostMessage('NEXT'), B_OK);
  ASSERT_TRUE(WaitFor([gate] { return gate->fInside.load(); }));

  std::atomic<bool> locked{false};
  // Both start with values that fail the checks below, so the other thread must really have set
  // them.
  bool busyWhenLocked = true;
  int handledWhenLocked = -1;
  std::thread other([&] {
    fLooper->Lock();
    // Read while holding the lock, when no message may be in progress.
    busyWhenLocked = gate->fBusy;
    handledWhenLocked = gate->fHandled;
    locked = true;
    fLooper->Unlock();
  });
  // However long it is given, the other thread must not get in while the message runs.
  EXPECT_FALSE(WaitFor([&] { return locked.load(); }, 50));
  gate->Open();
  other.join();
  EXPECT_FALSE(busyWhenLocked) << "Lock() returned while a message was being dispatched";
  EXPECT_GE(handledWhenLocked, 1) << "Lock() returned before the message in progress ended";
  // The 'GATE' message and the 200 after it make 201: taking the lock in between must not lose
  // any.
  EXPECT_TRUE(WaitFor([gate] { return gate->fHandled.load() == kFollowing + 1; }));

  ASSERT_TRUE(fLooper->Lock());
  // The recorder becomes the preferred handler again before the gate is deleted, leaving the
  // looper as SetUp made it.
  fLooper->RemoveHandler(gate);
  fLooper->SetPreferredHandler(fRecorder);
  fLooper->Unlock();
  delete gate;
}

TEST_F(LooperFixture, DirectMessageReceivedRunsAtOnceOnTheCallersThread)
{
  BMessage message('DRCT');
  message.AddInt32("n", 77);
  ASSERT_TRUE(fLooper->Lock());
  // A plain call goes past the queue, so the recorder must note the test's thread and not the
  // looper's. The lock keeps the looper from dispatching meanwhile.
  fRecorder->MessageReceived(&message);
  fLooper->Unlock();
  ASSERT_EQ(fRecorder->Count(), 1u) << "the call must have run before it returned";
  EXPECT_EQ(fRecorder->Seen()[0], 77);
  EXPECT_EQ(fRecorder->Threads()[0], find_thread(nullptr));
  EXPECT_NE(fRecorder->Threads()[0], fLooperThread);
}

}  // namespace
