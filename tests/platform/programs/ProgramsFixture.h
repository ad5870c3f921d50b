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

#include "PeerCommands.h"
#include "PrivateBus.h"
#include "TestHome.h"

// The test process's own application, running on a thread of its own; it keeps every message
// that reaches it.
class RecordingApp : public BApplication {
 public:
  static constexpr const char* kSignature = "application/x-vnd.calvoria-test-programs";
  RecordingApp(status_t* status) : BApplication(kSignature, B_MULTIPLE_LAUNCH, status) {}

  void MessageReceived(BMessage* message) override;
  std::vector<BMessage> Received();
  size_t CountReceived(uint32 what);

 private:
  std::mutex fLock;
  std::vector<BMessage> fReceived;
};

// A private session bus and home, the test's own application on it, and layer_peer programs.
class ProgramsTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // How a program is started: its output into files, variables added to its environment.
  struct Launch {
    std::string output;
    std::string errors;
    std::vector<std::string> environment;  // "NAME=value"
  };
  // Starts layer_peer with these arguments (and its standard error into errorFile when given).
  pid_t Start(const std::vector<std::string>& args, const std::string& errorFile = "");
  pid_t StartAt(const std::string& path, const std::vector<std::string>& args, const Launch& launch);
  // Starts a peer and waits until it runs; -1 when it does not come up.
  pid_t StartPeer(const char* signature, const char* launch = "multiple", bool windows = false);
  // Exit status of a started program (waits for it), or -1 when it did not end normally.
  int WaitExit(pid_t pid);
  bool HasEnded(pid_t pid);

  // A request and its answer (a deadline of a few seconds, not a measurement).
  status_t Ask(const BMessenger& target, uint32 what, BMessage* reply);
  status_t Ask(const BMessenger& target, BMessage* request, BMessage* reply);
  BMessage Stat(const BMessenger& target);

  TestHome fHome;
  PrivateBus fBus;
  RecordingApp* fApp = nullptr;

 private:
  std::thread fAppThread;
  std::vector<pid_t> fStarted;
};

std::string PeerPath();
