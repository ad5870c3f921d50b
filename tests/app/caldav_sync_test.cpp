// End to end with a real CalDAV server: Radicale on 127.0.0.1 with a store of its own, an
// appointment PUT over HTTP, vdirsyncer syncing the collection into a folder the calendars
// file lists, and the appointment showing in Calvoria's month view while it runs.
#include <TimeZoneGuard.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "AppTestKit.h"

// POSIX leaves this declaration to the program. Spawn hands it on, so each child gets the
// environment as the test has it at that moment.
extern char** environ;

namespace {

// Splits PATH at the colons and tries the program in each folder, so the test can skip itself
// before it has started anything.
bool OnPath(const char* program)
{
  const char* path = getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  size_t at = 0;
  // With "/a:/b" (size 5) the entries start at 0 and 3. After the last one, at becomes 6 and the
  // loop ends.
  while (at <= folders.size()) {
    size_t end = folders.find(':', at);
    if (end == std::string::npos)
      end = folders.size();
    if (access((folders.substr(at, end - at) + "/" + program).c_str(), X_OK) == 0)
      return true;
    at = end + 1;
  }
  return false;
}

// Returns as soon as the child is started, without waiting. The caller owns the pid and has to
// reap it with waitpid, as RunToEnd and TearDown do. A failed start gives -1.
pid_t Spawn(const std::vector<std::string>& args, const std::string& log)
{
  std::vector<char*> argv;
  // The pointers refer into the strings of args, which outlive the spawn call. The cast only
  // satisfies the argv type, because posix_spawnp does not change the strings.
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // O_APPEND lets the running server and the programs started after it share one log without
  // overwriting each other's lines.
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  // The actions run in the order they were added, so descriptor 1 already is the log when it is
  // copied to 2. The other way round, errors would go to the test's own output.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  // posix_spawnp returns an error number instead of setting errno, so success is 0 and anything
  // else counts as not started.
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
    pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Runs a program to its end; its exit status, -1 when it could not run.
int RunToEnd(const std::vector<std::string>& args, const std::string& log)
{
  pid_t pid = Spawn(args, log);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid)
    return -1;
  // A program ended by a signal has no exit status and gives -1, like one that never started. A
  // check against 0 therefore fails for both.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A port on 127.0.0.1 nobody listens on now.
int FreePort()
{
  // sin_port stays 0 from the initialiser, which makes bind pick an unused port. getsockname then
  // reads back which one it was.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  struct sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  // The socket must be closed here, or the server could not bind the same port.
  close(fd);
  return port;
}

// One connection attempt, closed again at once. WaitFor repeats it until the server listens.
bool Accepts(int port)
{
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  struct sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return ok;
}

class CalDavSync : public CalvoriaTest {
 protected:
  // Runs after a failed assertion or a skip too, so the server does not outlive the test.
  void TearDown() override
  {
    // The check matters: fServer is -1 until Spawn succeeded, and kill with pid -1 would signal
    // every process the user may signal.
    if (fServer > 0) {
      kill(fServer, SIGTERM);
      // Reaps the server and waits until it has really ended before the base class tears down the
      // rest.
      waitpid(fServer, nullptr, 0);
    }
    CalvoriaTest::TearDown();
  }

  std::string TipOf(int32 day) { return ToolTipOf("tMon", day); }

  pid_t fServer = -1;
  // The appointment is given in UTC and its tooltip shows local time, so in this zone 15:00Z must
  // read 15:00.
  TimeZoneGuard fZone{"UTC"};
};

TEST_F(CalDavSync, AppointmentPutOnRadicaleShowsAfterVdirsyncerSyncs)
{
  if (!OnPath("radicale") || !OnPath("vdirsyncer") || !OnPath("curl"))
    GTEST_SKIP() << "radicale, vdirsyncer and curl are needed (./dev installs them)";
  const std::string work = fHome.Path() + "/e2e";
  const std::string log = work + "/log.txt";
  // This also creates the work folder itself, which has to exist before Spawn can open the log in
  // it.
  std::filesystem::create_directories(work + "/store");
  std::filesystem::create_directories(work + "/status");
  std::filesystem::create_directories(fHome.Path() + "/calendars/office");
  const int port = FreePort();
  ASSERT_GT(port, 0);
  const std::string base = "http://127.0.0.1:" + std::to_string(port);

  // Without authentication the user name curl sends is taken as it is. The owner_only rights then
  // let alice write below /alice/, where the collection goes.
  fServer = Spawn(
      {"radicale", "--config", "", "--server-hosts", "127.0.0.1:" + std::to_string(port),
       "--storage-filesystem-folder", work + "/store", "--auth-type", "none", "--rights-type", "owner_only"},
      log);
  ASSERT_GT(fServer, 0);
  // A started process does not listen yet, so the port is polled before the first request is sent.
  ASSERT_TRUE(WaitFor([&] { return Accepts(port); }, 20000)) << "Radicale did not start; see " << log;

  const std::string collection = base + "/alice/office/";
  // With -f curl exits with an error when the server answers with an HTTP error, so the exit
  // status covers refusals too. The collection must exist before the PUT puts an appointment into
  // it.
  ASSERT_EQ(RunToEnd({"curl", "-sf", "-u", "alice:x", "-X", "MKCALENDAR", collection}, log), 0);
  // The path is relative to the home folder, so this is the review.ics in the work folder that
  // curl reads next. iCalendar lines end in CR LF.
  fHome.WriteFile("e2e/review.ics",
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Calvoria tests//EN\r\nBEGIN:VEVENT\r\n"
                  "UID:e2e-review\r\nDTSTAMP:20250601T000000Z\r\nDTSTART:20250617T150000Z\r\n"
                  "DTEND:20250617T160000Z\r\nSUMMARY:Synced review\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  // --data-binary sends the file byte for byte; plain --data would drop the line ends.
  ASSERT_EQ(RunToEnd({"curl", "-sf", "-u", "alice:x", "-X", "PUT", "-H", "Content-Type: text/calendar",
                      "--data-binary", "@" + work + "/review.ics", collection + "e2e-review.ics"},
                     log),
            0);

  // The unnamed stream is closed at the end of this statement, so the file is complete before
  // vdirsyncer reads it. With collections set to null, the two storages are themselves the
  // collections to pair.
  std::ofstream(work + "/vdirsyncer.conf") << "[general]\nstatus_path = \"" << work << "/status/\"\n"
                                           << "[pair office]\na = \"office_remote\"\nb = \"office_local\"\n"
                                           << "collections = null\n"
                                           << "[storage office_remote]\ntype = \"caldav\"\nurl = \""
                                           << collection << "\"\nusername = \"alice\"\npassword = \"x\"\n"
                                           << "[storage office_local]\ntype = \"filesystem\"\npath = \""
                                           << fHome.Path() << "/calendars/office/\"\nfileext = \".ics\"\n";
  fHome.WriteFile(".config/Calvoria/calendars",
                  "# vdirsyncer's copy of the office calendar\n~/calendars/office\n");
  StoreSettings([](Prefs* prefs) {
    prefs->show_expand = true;
    prefs->m_win_rect = BRect(130, 130, 450, 370);
  });
  Start();
  // Brings June 2025 into the month view, so that day 17 is the appointment's day.
  Ask(NewRequester(), DateRequest(2025, 6, 5, 10, 0));
  // The empty tooltip shows that the appointment is not there yet, so what appears later must come
  // from the sync.
  ASSERT_EQ(TipOf(17), "");

  // vdirsyncer refuses to sync a pair it has not discovered, so this run has to come first.
  ASSERT_EQ(RunToEnd({"vdirsyncer", "-c", work + "/vdirsyncer.conf", "discover"}, log), 0) << "see " << log;
  ASSERT_EQ(RunToEnd({"vdirsyncer", "-c", work + "/vdirsyncer.conf", "sync"}, log), 0) << "see " << log;
  // No reload command is sent: the running program has to notice the new file by itself, and the
  // tooltip is polled until it does.
  EXPECT_TRUE(WaitFor([&] { return TipOf(17) == " 15:00 Synced review | "; }, 6000)) << TipOf(17);
  EXPECT_EQ(LabelOf('sEmd'), " 1 vEvents");
}

}  // namespace
