/*
 * Runs programs for end-to-end tests and talks to them with scripting messages. SetUp starts an
 * application on a second thread, which records the messages it receives under a lock while the
 * test thread counts them. Reads go through Get and changes through Script; both address a named
 * view in the program's first window. Since the programs answer in their own time, state is polled
 * with WaitFor. TearDown ends the programs first, then the application, and joins its thread last.
 */
#include "DateServiceFixture.h"

#include <Entry.h>
#include <MimeType.h>
#include <OS.h>
#include <Roster.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>

extern char** environ;

namespace {
// In microseconds, so five seconds, applied to the delivery and to the reply separately.
constexpr bigtime_t kScriptTimeout = 5000000;

void Stop(const char* signature)
{
  // TeamFor() gives a negative error when the program isn't running. That must not reach kill(),
  // where zero and negative numbers address process groups.
  team_id team = be_roster->TeamFor(signature);
  if (team > 0 && kill(team, SIGTERM) == 0)
    WaitFor([&] { return !be_roster->IsRunning(signature); });
}
}  // namespace

void ObserverApp::MessageReceived(BMessage* message)
{
  // Runs in the application's thread. The message is copied because the looper deletes the
  // original after dispatch.
  std::lock_guard<std::mutex> guard(fLock);
  fReceived.push_back(*message);
}

size_t ObserverApp::Count(uint32 what)
{
  std::lock_guard<std::mutex> guard(fLock);
  size_t count = 0;
  for (const BMessage& message : fReceived) count += message.what == what ? 1 : 0;
  return count;
}

void DateService::SetUp()
{
  ASSERT_TRUE(fBus.IsUp()) << "dbus-daemon did not start";
  // Set before the program is spawned, which inherits it through environ.
  setenv("PLATFORM_DISPLAY", "headless", 1);
  std::promise<ObserverApp*> ready;
  fAppThread = std::thread([&ready] {
    status_t status = B_ERROR;
    // The application lives on this thread's stack, so fApp is valid only until Run() returns.
    ObserverApp app(&status);
    ready.set_value(status == B_OK ? &app : nullptr);
    if (status == B_OK)
      app.Run();
  });
  // Blocks until the thread has reported, with null when the application could not be set up.
  fApp = ready.get_future().get();
  ASSERT_NE(fApp, nullptr) << "the test's application did not start";
}

void DateService::TearDown()
{
  Stop(kAskAlmer);
  Stop(kCalvoria);
  // Catches a child that ignored SIGTERM or never registered with the roster. waitpid() also reaps
  // one that has already exited.
  if (fAskAlmer > 0) {
    kill(fAskAlmer, SIGKILL);
    waitpid(fAskAlmer, nullptr, 0);
  }
  if (fApp != nullptr)
    fApp->PostMessage(B_QUIT_REQUESTED);
  // SetUp can fail before the thread exists, and TearDown still runs then. A thread left unjoined
  // would terminate the process when destroyed.
  if (fAppThread.joinable())
    fAppThread.join();
}

void DateService::RegisterCalvoria(const std::string& path)
{
  entry_ref ref;
  ASSERT_EQ(ref.set_path(path.c_str()), B_OK);
  BMimeType type(kCalvoria);
  ASSERT_EQ(type.SetAppHint(&ref), B_OK);
}

bool DateService::StartAskAlmer()
{
  const char* path = CLV_ASKALMER_PATH;
  char* argv[] = {const_cast<char*>(path), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string log = fHome.Path() + "/askalmer.log";
  // Truncates the log, so AskAlmerOutput() sees this run only.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int error = posix_spawn(&fAskAlmer, path, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0)
    return false;
  // A spawned process isn't ready yet: Text() yields "<no answer>" until the window replies, and
  // "..." is the reading waited for.
  return WaitFor([&] { return Text(kAskAlmer, "rdate") == "..."; });
}

BMessage DateService::Get(const char* signature, const char* property, const char* view)
{
  BMessage request(B_GET_PROPERTY);
  // Specifiers are resolved from the last one added: window 0, then the view, then the property.
  request.AddSpecifier(property);
  request.AddSpecifier("View", view);
  request.AddSpecifier("Window", int32(0));
  BMessage reply;
  // On failure or timeout the reply has no "result", and callers fall back to their defaults.
  BMessenger(signature).SendMessage(&request, &reply, kScriptTimeout, kScriptTimeout);
  return reply;
}

std::string DateService::Text(const char* signature, const char* view)
{
  const char* text = nullptr;
  // Kept in a variable because the found string points into the message.
  BMessage reply = Get(signature, "Text", view);
  return reply.FindString("result", &text) == B_OK ? text : "<no answer>";
}

std::string DateService::Label(const char* signature, const char* view)
{
  const char* text = nullptr;
  BMessage reply = Get(signature, "Label", view);
  return reply.FindString("result", &text) == B_OK ? text : "<no answer>";
}

bool DateService::Enabled(const char* signature, const char* view)
{
  // No answer counts as disabled.
  bool enabled = false;
  Get(signature, "Enabled", view).FindBool("result", &enabled);
  return enabled;
}

// Sends a script request to a program's first window: the transport's error, else the reply's.
status_t DateService::Script(const char* signature, BMessage* request, const char* view)
{
  // The caller has already added the property, so view and window come after it.
  request->AddSpecifier("View", view);
  request->AddSpecifier("Window", int32(0));
  BMessage reply;
  status_t status = BMessenger(signature).SendMessage(request, &reply, kScriptTimeout, kScriptTimeout);
  // A reply without an "error" field counts as success.
  int32 error = B_OK;
  if (status == B_OK && reply.FindInt32("error", &error) == B_OK)
    status = error;
  return status;
}

status_t DateService::SetValue(const char* signature, const char* view, int32 value)
{
  BMessage request(B_SET_PROPERTY);
  request.AddInt32("data", value);
  request.AddSpecifier("Value");
  return Script(signature, &request, view);
}

status_t DateService::Invoke(const char* signature, const char* view)
{
  BMessage request(B_EXECUTE_PROPERTY);
  request.AddSpecifier("Invoke");
  return Script(signature, &request, view);
}

bool DateService::WaitForText(const char* signature, const char* view, const std::string& text)
{
  std::string last;
  // Keeps the latest reading for the failure message.
  bool seen = WaitFor([&] { return (last = Text(signature, view)) == text; }, 8000, 20);
  if (!seen)
    ADD_FAILURE() << view << " reads \"" << last << "\", not \"" << text << "\"";
  return seen;
}

void DateService::ChooseInCalvoria(int32 year, int32 month, int32 day, int32 hour, int32 minute)
{
  // Month and year first: they decide how many days the day field offers.
  EXPECT_EQ(SetValue(kCalvoria, "year", year), B_OK);
  EXPECT_EQ(SetValue(kCalvoria, "mon", month), B_OK);
  EXPECT_EQ(SetValue(kCalvoria, "day", day), B_OK);
  EXPECT_EQ(SetValue(kCalvoria, "hour", hour), B_OK);
  EXPECT_EQ(SetValue(kCalvoria, "min", minute), B_OK);
}

std::string DateService::AskAlmerOutput() const
{
  // Reads the log afresh on each call, so it holds what has been written so far.
  std::ifstream in(fHome.Path() + "/askalmer.log");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
