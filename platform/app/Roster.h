#pragma once

#include <Entry.h>
#include <Messenger.h>
#include <SupportDefs.h>

class BMessage;

// What the roster knows of one running program.
struct app_info {
  app_info();

  thread_id thread;  // its main thread
  team_id team;
  uint32 flags;   // launch flags (B_SINGLE_LAUNCH ...)
  entry_ref ref;  // the executable
  char signature[B_MIME_TYPE_LENGTH];
};

// The programs running on the platform layer: this one, and every other one on the user's
// session bus. Without a bus this program is the only one.
class BRoster {
 public:
  BRoster() = default;

  bool IsRunning(const char* signature) const;
  // The team of the running program with that signature (the one answering for it), or an error.
  team_id TeamFor(const char* signature) const;

  status_t GetAppInfo(const char* signature, app_info* info) const;
  status_t GetRunningAppInfo(team_id team, app_info* info) const;
  // Brings the first window of that program to the front.
  status_t ActivateApp(team_id team) const;

  // Sends a copy to every running program, this one included; answers go to replyTo, or to this
  // program's application when none is given.
  status_t Broadcast(BMessage* message) const;
  status_t Broadcast(BMessage* message, BMessenger replyTo) const;

  BRoster(const BRoster&) = delete;
  BRoster& operator=(const BRoster&) = delete;
};

extern const BRoster* be_roster;
