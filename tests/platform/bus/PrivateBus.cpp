#include "PrivateBus.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "TestHome.h"

namespace fs = std::filesystem;

namespace {

bool CanConnect(const std::string& path)
{
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path)
    return false;
  memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

}  // namespace

PrivateBus::PrivateBus()
{
  std::string pattern = (fs::temp_directory_path() / "clv-bus-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("PrivateBus: mkdtemp failed");
  fFolder = pattern;
  fs::create_directories(ServicesFolder());
  std::string config = fFolder + "/session.conf";
  std::ofstream(config)
      << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig><type>session</type>\n"
      << "<listen>unix:path=" << fFolder << "/socket</listen>\n"
      << "<servicedir>" << ServicesFolder() << "</servicedir>\n"
      << "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
         "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
  fAddress = "unix:path=" + fFolder + "/socket";

  const char* saved = getenv("DBUS_SESSION_BUS_ADDRESS");
  fHadAddress = saved != nullptr;
  fSavedAddress = saved != nullptr ? saved : "";
  // Programs the bus starts inherit this, so they find the same bus.
  setenv("DBUS_SESSION_BUS_ADDRESS", fAddress.c_str(), 1);

  std::string configArg = "--config-file=" + config;
  char* argv[] = {const_cast<char*>("dbus-daemon"), configArg.data(), const_cast<char*>("--nofork"),
                  const_cast<char*>("--nopidfile"), nullptr};
  // The daemon ends with the test even when the test crashes; otherwise it would keep the
  // test's output pipe open and the runner would wait for it forever.
  fDaemon = fork();
  if (fDaemon == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execvp("dbus-daemon", argv);
    _exit(127);
  }
  if (fDaemon < 0) {
    fDaemon = -1;
    return;
  }
  // The socket file appears at bind(), a little before the daemon listens: wait for a connect.
  std::string socketPath = fFolder + "/socket";
  if (!WaitFor([&] { return CanConnect(socketPath); }, 5000))
    Stop();
}

PrivateBus::~PrivateBus()
{
  Stop();
  if (fHadAddress)
    setenv("DBUS_SESSION_BUS_ADDRESS", fSavedAddress.c_str(), 1);
  else
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  std::error_code ignored;
  fs::remove_all(fFolder, ignored);
}

void PrivateBus::Stop()
{
  if (fDaemon <= 0)
    return;
  kill(fDaemon, SIGTERM);
  waitpid(fDaemon, nullptr, 0);
  fDaemon = -1;
}

std::string HelperPath(const char* name)
{
  // The helpers are built beside the test program.
  return (fs::read_symlink("/proc/self/exe").parent_path() / name).string();
}
