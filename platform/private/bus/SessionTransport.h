#pragma once

// The process's transport on the user's session bus: the application kit's RemoteTransport
// carried by one BusConnection. Without a session bus the program is alone (one line on
// standard error says why): it reaches nobody, it is the only program running, and its
// broadcasts come back to itself. A bus that goes away later leaves it alone the same way.

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "app/LooperQueue.h"
#include "app/RemoteTransport.h"
#include "bus/BusConnection.h"

namespace bus {

class SessionTransport : public BPrivate::RemoteTransport {
 public:
  status_t Connect(const char* signature, uint32 launchFlags) override;
  void Disconnect() override;
  const char* BusAddress() const override { return fAddress.load(); }

  status_t Deliver(const BMessenger& target, const BMessage& message, const BMessenger& replyTo,
                   bigtime_t timeout) override;
  bool IsTargetValid(const BMessenger& target) override;

  bool IsRunning(const char* signature) override;
  status_t MessengerFor(const char* signature, team_id team, BMessenger* messenger) override;
  status_t Broadcast(const BMessage& message, const BMessenger& replyTo) override;
  status_t GetRunningApps(std::vector<BPrivate::running_app>* apps) override;
  status_t ActivateApp(team_id team) override;

 private:
  std::shared_ptr<BusConnection> Connection() const;
  BusConnection::Hooks MakeHooks(const std::weak_ptr<BusConnection>& connection);
  void RunAlone(const char* why);

  // The receiving side; these run on the bus thread and never wait for the bus or a looper.
  status_t Receive(const Delivery& delivery);
  status_t ReceiveRequest(const Delivery& delivery, const std::shared_ptr<PendingAnswer>& pending,
                          const std::weak_ptr<BusConnection>& connection);
  // On the bus thread: the answer that came for the request answered at that reply port.
  status_t TakeAnswer(int32 token, std::string* flat);
  void HandOver(const std::vector<std::string>& argv);
  status_t CheckLocal(int32 looper, int32 handler) const;
  int32 LocalLooper(int32 looper) const;

  bool IsOwnSignature(const char* signature) const;
  BPrivate::running_app Self() const;

  mutable std::mutex fLock;
  std::shared_ptr<BusConnection> fConnection;  // null when alone
  std::string fSignature;
  std::string fExecutable;
  uint32 fFlags = 0;
  std::atomic<int32> fAppToken{-1};
  // Flattening reads the address from any thread: it points into fAddresses, which only grows.
  std::atomic<const char*> fAddress{""};
  std::deque<std::string> fAddresses;
  // Requests from outside the layer waiting for their answer, by reply port token.
  std::mutex fAnswersLock;
  std::map<int32, std::shared_ptr<BPrivate::ReplyPort>> fAnswers;
};

}  // namespace bus
