// The transport of a program that is alone: no other program can be reached, broadcasts come
// back to this program only. The bus kit replaces this file with its session-bus transport.

#include <Application.h>
#include <Message.h>
#include <Messenger.h>

#include "app/RemoteTransport.h"

#include <strings.h>

namespace BPrivate {

namespace {

class AloneTransport : public RemoteTransport {
public:
  status_t Connect(const char* /*signature*/, uint32 /*launchFlags*/) override { return B_OK; }
  void Disconnect() override {}
  const char* BusAddress() const override { return ""; }

  status_t Deliver(const BMessenger& /*target*/, const BMessage& /*message*/, const BMessenger& /*replyTo*/,
    bigtime_t /*timeout*/) override
  {
    return B_BAD_PORT_ID;
  }
  bool IsTargetValid(const BMessenger& /*target*/) override { return false; }

  bool IsRunning(const char* signature) override
  {
    return be_app != nullptr && signature != nullptr && strcasecmp(signature, be_app->Signature()) == 0;
  }
  status_t MessengerFor(const char* signature, team_id /*team*/, BMessenger* messenger) override
  {
    if (!IsRunning(signature))
      return B_BAD_VALUE;
    *messenger = be_app_messenger;
    return B_OK;
  }
  status_t Broadcast(const BMessage& message, const BMessenger& replyTo) override
  {
    if (be_app == nullptr)
      return B_BAD_PORT_ID;
    BMessage copy(message);
    return be_app_messenger.SendMessage(&copy, replyTo);
  }
};

}  // namespace

RemoteTransport* remote_transport()
{
  static AloneTransport sTransport;
  return &sTransport;
}

}  // namespace BPrivate
