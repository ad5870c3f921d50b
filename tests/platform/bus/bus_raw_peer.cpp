// A program on the bus with the bare transport: bus_raw_peer BUSNAME EXCLUSIVE(0|1) LOGFILE.
// It logs what reaches it, line by line; "quit" ends it.
// Started without arguments (by the bus, or by path), it claims the name written in the file
// "<its path>.name" and logs to "<its path>.log".
#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "bus/BusConnection.h"

namespace {

// Set in main before connection.Open, so a hook that logs finds the path already in place.
std::string sLogPath;

// Opens, appends and closes for each line, so nothing is held back in a buffer if the process ends
// abruptly. O_APPEND puts the text at the file's current end. If the file cannot be opened, the
// line is dropped without a message; only a failed write is reported, on stderr.
void log_line(const std::string& line)
{
  int fd = open(sLogPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  std::string text = line + "\n";
  if (fd >= 0 && write(fd, text.data(), text.size()) < 0)
    perror("bus_raw_peer");
  if (fd >= 0)
    close(fd);
}

}  // namespace

// The exit code says how far the peer got: 2 for bad arguments or an unreadable name file, 3 when
// the bus did not open, 4 when the claim failed, 0 after "quit" or a hand-over.
int main(int argc, char** argv)
{
  std::string busName, exclusive = "1";
  if (argc == 1) {
    FILE* file = fopen((std::string(argv[0]) + ".name").c_str(), "r");
    char name[256] = "";
    // The width 255 leaves room for the terminating zero in name[256]. %s stops at white space, so
    // only the first word of the file counts, and a blank file ends the program with 2.
    if (file == nullptr || fscanf(file, "%255s", name) != 1)
      return 2;
    fclose(file);
    busName = name;
    sLogPath = std::string(argv[0]) + ".log";
  } else if (argc == 4) {
    busName = argv[1];
    exclusive = argv[2];
    sLogPath = argv[3];
  } else {
    fprintf(stderr, "usage: bus_raw_peer [BUSNAME EXCLUSIVE LOGFILE]\n");
    return 2;
  }
  std::mutex lock;
  std::condition_variable changed;
  bool quit = false;

  bus::BusConnection connection;
  bus::BusConnection::Hooks hooks;
  // Logs before taking the lock, so file writing does not hold up main, then sets quit under the
  // same mutex that main's wait uses, so the wake-up cannot be missed.
  hooks.deliver = [&](const bus::Delivery& d) {
    std::string payload(static_cast<const char*>(d.data), d.size);
    log_line("got " + payload + (d.broadcast ? " broadcast" : "") + " tokens " + std::to_string(d.looper) +
             " " + std::to_string(d.handler));
    std::lock_guard<std::mutex> guard(lock);
    if (payload == "quit")
      quit = true;
    changed.notify_all();
    return B_OK;
  };
  hooks.activate = [](const std::vector<std::string>& args) {
    std::string line = "activate";
    for (const std::string& arg : args) line += " " + arg;
    log_line(line);
  };
  std::string why;
  bus::ProgramInfo self{"application/x-raw-peer", argv[0], getpid(), 1, ""};
  if (connection.Open(hooks, self, &why) != B_OK) {
    log_line("no bus: " + why);
    return 3;
  }
  bool handedOver = false;
  // Only the exact text "1" asks for an exclusive claim; any other argument gives false.
  status_t status = connection.Claim(busName.c_str(), exclusive == "1", {"second", "start"}, &handedOver);
  if (status != B_OK) {
    log_line(std::string("claim failed: ") + status_string(status));
    return 4;
  }
  if (handedOver) {
    log_line("handed over");
    return 0;
  }
  connection.Start();
  log_line("ready " + std::to_string(getpid()));

  {
    std::unique_lock<std::mutex> guard(lock);
    // The predicate is tested before sleeping, so a "quit" delivered before main gets here still
    // ends the wait.
    changed.wait(guard, [&] { return quit; });
  }
  // The guard's block has ended by now, so the mutex that the deliver hook takes is free while the
  // connection closes.
  connection.Close();
  log_line("bye");
  return 0;
}
