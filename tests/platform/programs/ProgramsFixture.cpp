/*
 * Gives tests a running application in this process and starts helper programs that talk to it.
 * SetUp() checks the private bus, then builds and runs the application on a thread of its own;
 * TearDown() kills the remaining children before it stops that thread. Started process ids are
 * kept in one list, and whoever reaps a child removes it there, so that TearDown() does not signal
 * an id that is no longer ours. Questions to programs are messages with a limited wait for the
 * reply.
 */
#include "ProgramsFixture.h"

#include <OS.h>
#include <Roster.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <future>

extern char** environ;

void RecordingApp::MessageReceived(BMessage* message)
{
  std::lock_guard<std::mutex> guard(fLock);
  // Stores a copy under the lock, because the application's thread writes here while the test
  // reads.
  fReceived.push_back(*message);
}

std::vector<BMessage> RecordingApp::Received()
{
  std::lock_guard<std::mutex> guard(fLock);
  return fReceived;
}

size_t RecordingApp::CountReceived(uint32 what)
{
  std::lock_guard<std::mutex> guard(fLock);
  size_t count = 0;
  for (const BMessage& message : fReceived) count += message.what == what ? 1 : 0;
  return count;
}

std::string PeerPath()
{
  return HelperPath("layer_peer");
}

void ProgramsTest::SetUp()
{
  ASSERT_TRUE(fBus.IsUp()) << "dbus-daemon did not start";
  // Set before the application starts; children get it too, as their environment is built from
  // this one.
  setenv("PLATFORM_DISPLAY", "headless", 1);
  std::promise<RecordingApp*> ready;
  fAppThread = std::thread([&ready] {
    status_t status = B_ERROR;
    RecordingApp app(&status);
    // Handed over before Run(), which does not return until the application quits. The object
    // lives on this thread's stack, so the pointer is valid only as long as the thread runs.
    ready.set_value(status == B_OK ? &app : nullptr);
    if (status == B_OK)
      app.Run();
  });
  fApp = ready.get_future().get();
  ASSERT_NE(fApp, nullptr) << "the test's application did not start";
}

void ProgramsTest::TearDown()
{
  for (pid_t pid : fStarted) {
    // Waiting after the kill reaps the child, so that no zombie is left.
    if (kill(pid, SIGKILL) == 0)
      waitpid(pid, nullptr, 0);
  }
  if (fApp != nullptr)
    fApp->PostMessage(B_QUIT_REQUESTED);
  // There is no thread to join if SetUp() stopped at the bus check.
  if (fAppThread.joinable())
    fAppThread.join();
}

pid_t ProgramsTest::Start(const std::vector<std::string>& args, const std::string& errorFile)
{
  return StartAt(PeerPath(), args, Launch{"", errorFile, {}});
}

pid_t ProgramsTest::StartAt(const std::string& path, const std::vector<std::string>& args,
                            const Launch& launch)
{
  // The array points into the caller's strings, which outlive the spawn call. The path serves as
  // argument zero, and a null ends the list.
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // The given variables replace those of the same name.
  auto replaced = [&launch](const char* variable) {
    for (const std::string& given : launch.environment) {
      // The length includes the "=", so "LANG=de" compares five characters and does not replace
      // LANGUAGE. Given strings have to be in the form NAME=value.
      size_t name = given.find('=') + 1;
      if (strncmp(variable, given.c_str(), name) == 0)
        return true;
    }
    return false;
  };
  std::vector<char*> envp;
  for (char** variable = environ; *variable != nullptr; variable++) {
    if (!replaced(*variable))
      envp.push_back(*variable);
  }
  for (const std::string& variable : launch.environment) envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int kFlags = O_WRONLY | O_CREAT | O_TRUNC;
  // With an empty path the child keeps this process's output.
  if (!launch.output.empty())
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, launch.output.c_str(), kFlags, 0644);
  if (!launch.errors.empty())
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, launch.errors.c_str(), kFlags, 0644);
  pid_t pid = -1;
  int error = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0)
    return -1;
  fStarted.push_back(pid);
  return pid;
}

pid_t ProgramsTest::StartPeer(const char* signature, const char* launch, bool windows)
{
  std::vector<std::string> args{signature, launch};
  if (windows)
    args.emplace_back("windows");
  pid_t pid = Start(args);
  // Waits until the roster knows the signature under this very process id. If that fails, the
  // child stays in the list and TearDown() ends it.
  if (pid < 0 || !WaitFor([&] { return be_roster->TeamFor(signature) == pid; }))
    return -1;
  return pid;
}

int ProgramsTest::WaitExit(pid_t pid)
{
  int status = 0;
  if (waitpid(pid, &status, 0) != pid)
    return -1;
  std::erase(fStarted, pid);
  // A child ended by a signal has no exit code and gives -1, like a failed wait.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ProgramsTest::HasEnded(pid_t pid)
{
  int status = 0;
  // WNOHANG returns 0 while the child still runs. Once it has ended, this call reaps it, so
  // WaitExit() can no longer get its exit code.
  if (waitpid(pid, &status, WNOHANG) != pid)
    return false;
  std::erase(fStarted, pid);
  return true;
}

status_t ProgramsTest::Ask(const BMessenger& target, uint32 what, BMessage* reply)
{
  BMessage request(what);
  return Ask(target, &request, reply);
}

status_t ProgramsTest::Ask(const BMessenger& target, BMessage* request, BMessage* reply)
{
  // Delivery may take any time, but the reply has to come within ten seconds (10,000,000
  // microseconds).
  return target.SendMessage(request, reply, B_INFINITE_TIMEOUT, 10000000);
}

BMessage ProgramsTest::Stat(const BMessenger& target)
{
  BMessage reply;
  // The status is dropped, so a caller notices a failed question by the fields missing in the
  // reply.
  Ask(target, kStat, &reply);
  return reply;
}
