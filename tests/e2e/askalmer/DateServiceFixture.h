#pragma once

#include <Application.h>
#include <Message.h>
#include <Messenger.h>
#include <gtest/gtest.h>
#include <sys/types.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PrivateBus.h"
#include "TestHome.h"

inline constexpr const char* kCalvoria = "application/x-vnd.KZ-Calvoria";
inline constexpr const char* kAskAlmer = "application/x-vnd.KZ-AskAlmer";

// The test's own program on the bus: it keeps what reaches it (broadcasts of both programs).
class ObserverApp : public BApplication {
 public:
  explicit ObserverApp(status_t* status)
      : BApplication("application/x-vnd.calvoria-e2e-observer", B_MULTIPLE_LAUNCH, status)
  {
  }
  void MessageReceived(BMessage* message) override;
  size_t Count(uint32 what);

 private:
  std::mutex fLock;
  std::vector<BMessage> fReceived;
};

// A private home and session bus, Calvoria registered there as it would be after one start,
// and AskAlmer started in it; both programs run on the headless display.
class DateService : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts AskAlmer and waits until its window answers; false when it does not come up.
  bool StartAskAlmer();
  // Records the program to run for Calvoria's signature.
  void RegisterCalvoria(const std::string& path);

  // Scripting: a property of a view of a program's first window.
  BMessage Get(const char* signature, const char* property, const char* view);
  std::string Text(const char* signature, const char* view);
  std::string Label(const char* signature, const char* view);
  bool Enabled(const char* signature, const char* view);
  status_t SetValue(const char* signature, const char* view, int32 value);
  status_t Invoke(const char* signature, const char* view);
  status_t Script(const char* signature, BMessage* request, const char* view);

  // Waits until the text of a view reads so (a few seconds), and says what it read last.
  bool WaitForText(const char* signature, const char* view, const std::string& text);
  // Sets Calvoria's panel and presses one of its buttons.
  void ChooseInCalvoria(int32 year, int32 month, int32 day, int32 hour, int32 minute);
  // What AskAlmer wrote to its standard output so far.
  std::string AskAlmerOutput() const;

  TestHome fHome;
  PrivateBus fBus;
  ObserverApp* fApp = nullptr;
  pid_t fAskAlmer = -1;

 private:
  std::thread fAppThread;
};
