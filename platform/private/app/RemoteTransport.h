#pragma once

// Internal to the platform layer: the bridge between the application kit and the bus kit.
// The application kit only calls this interface; platform/bus implements it (one object per
// process, returned by remote_transport()).

#include <Messenger.h>
#include <String.h>
#include <SupportDefs.h>

#include <vector>

class BMessage;

namespace BPrivate {

// One program on the layer, as the roster reports it.
struct running_app {
  team_id team = -1;
  uint32 flags = 0;  // its launch flags
  BString signature;
  BString executable;
  BMessenger application;
};

class RemoteTransport {
 public:
  virtual ~RemoteTransport() = default;

  // Called by the BApplication constructor. B_OK: this process goes on (alone when there is no
  // bus). B_ALREADY_RUNNING: a live instance of a single-launch (or exclusive) signature owns
  // the name and has been asked to activate itself (B_SILENT_RELAUNCH); this one must end.
  virtual status_t Connect(const char* signature, uint32 launchFlags) = 0;
  // Called by the BApplication destructor: gives up the name, stops the bus thread.
  virtual void Disconnect() = 0;

  // This process's bus address, written into flattened messengers of local targets so that
  // another process can reach them ("" when alone).
  virtual const char* BusAddress() const = 0;

  // Delivers a copy of the message to a target in another process. The message's return address
  // is replyTo; timeout bounds the wait for the other process to accept it. A target whose
  // process is gone fails at once (B_BAD_PORT_ID), never hangs.
  virtual status_t Deliver(const BMessenger& target, const BMessage& message, const BMessenger& replyTo,
                           bigtime_t timeout) = 0;
  // Whether a target in another process is still there (its process still owns its address).
  virtual bool IsTargetValid(const BMessenger& target) = 0;

  // Whether a program with this signature runs (this program included).
  virtual bool IsRunning(const char* signature) = 0;
  // A messenger to the application of the running program with that signature.
  virtual status_t MessengerFor(const char* signature, team_id team, BMessenger* messenger) = 0;
  // One copy to every running program on the layer, this one included, replies going to replyTo.
  virtual status_t Broadcast(const BMessage& message, const BMessenger& replyTo) = 0;

  // Every program on the layer, this one included (only this one when alone).
  virtual status_t GetRunningApps(std::vector<running_app>* apps) = 0;
  // Brings the first window of that program to the front.
  virtual status_t ActivateApp(team_id team) = 0;
};

// The process's transport; never null (a bus-less one when there is no session bus).
RemoteTransport* remote_transport();

// For the transport's receiving side: posts a message that came from another process to the
// local looper (and handler) with these tokens. Takes ownership of message, whose return address
// (already set from the flattened form) is kept. B_BAD_PORT_ID when the looper is gone,
// B_BAD_HANDLER when the handler is gone or not the looper's.
status_t post_to_token(int32 looperToken, int32 handlerToken, BMessage* message);

}  // namespace BPrivate
