#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>

#include <TestHome.h>

#include <gtest/gtest.h>

#include <atomic>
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
    std::lock_guard<std::mutex> guard(fMutex);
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
    fLooper->SetPreferredHandler(fRecorder);
    fLooperThread = fLooper->Run();
    ASSERT_GE(fLooperThread, 0);
  }
  void TearDown() override
  {
    if (fLooper != nullptr) {
      ASSERT_TRUE(fLooper->Lock());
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
  ASSERT_TRUE(WaitFor([this] { return fRecorder->Count() == kCount; }, 5000));
  std::vector<int32> seen = fRecorder->Seen();
  for (int32 i = 0; i < kCount; i++)
    ASSERT_EQ(seen[i], i) << "message " << i << " out of order";
  for (thread_id thread : fRecorder->Threads())
    EXPECT_EQ(thread, fLooperThread);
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
  fLooper = nullptr;
  EXPECT_FALSE(messenger.IsValid());
  EXPECT_EQ(messenger.SendMessage('GONE'), B_BAD_PORT_ID);
  BMessage reply;
  BMessage request('GONE');
  EXPECT_EQ(messenger.SendMessage(&request, &reply, B_INFINITE_TIMEOUT, 1000000), B_BAD_PORT_ID);
  EXPECT_FALSE(messenger.LockTarget());
}

// Looks up the looper of the thread it runs on, as a modal loop does before blocking it.
class ThreadLooperProbe : public BHandler {
public:
  ThreadLooperProbe() : BHandler("probe") {}
  void MessageReceived(BMessage*) override { fFound = BLooper::LooperForThread(find_thread(nullptr)); }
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
  ASSERT_EQ(fLooper->PostMessage('PROB', probe), B_OK);
  ASSERT_TRUE(WaitFor([probe] { return probe->fFound.load() != nullptr; }));
  EXPECT_EQ(probe->fFound.load(), fLooper);

  EXPECT_EQ(BLooper::LooperForThread(fLooperThread), fLooper);
  EXPECT_EQ(BLooper::LooperForThread(other->Thread()), other);
  EXPECT_EQ(BLooper::LooperForThread(find_thread(nullptr)), nullptr) << "the test thread runs no loop";
  EXPECT_EQ(BLooper::LooperForThread(-1), nullptr);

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

}  // namespace
