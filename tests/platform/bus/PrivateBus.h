#pragma once

#include <sys/types.h>

#include <string>

// A session bus of the test's own: a dbus-daemon on a socket in a fresh folder, with a
// service folder of its own, and DBUS_SESSION_BUS_ADDRESS pointing at it for the object's
// lifetime (so other tests' programs on the shared bus never see ours).
class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();

  bool IsUp() const { return fDaemon > 0; }
  const std::string& Folder() const { return fFolder; }
  std::string ServicesFolder() const { return fFolder + "/services"; }
  const std::string& Address() const { return fAddress; }
  void Stop();  // the bus goes away, as when a session ends

  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

 private:
  std::string fFolder;
  std::string fAddress;
  std::string fSavedAddress;
  bool fHadAddress = false;
  pid_t fDaemon = -1;
};

// The path of a helper program built beside the test.
std::string HelperPath(const char* name);
