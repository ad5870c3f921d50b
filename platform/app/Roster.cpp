/*
 * Answers questions about running programs and broadcasts to them, by way of the remote transport.
 * Lookups by signature first resolve it to a team, then search the transport's list of running
 * programs for that team. The roster keeps no list of its own, so each question gets a fresh
 * answer.
 */
#include <Application.h>
#include <Message.h>
#include <OS.h>
#include <Roster.h>

#include <cstring>

#include "app/RemoteTransport.h"

using BPrivate::remote_transport;
using BPrivate::running_app;

namespace {

const BRoster sRoster;

void fill_info(const running_app& app, app_info* info)
{
  // On Linux a program's main thread has the process's id.
  info->thread = app.team;
  info->team = app.team;
  info->flags = app.flags;
  info->ref.set_path(app.executable.IsEmpty() ? nullptr : app.executable.String());
  // strncpy leaves no terminator when the source fills the space, so one byte is held back and set
  // to zero.
  strncpy(info->signature, app.signature.String(), sizeof info->signature - 1);
  info->signature[sizeof info->signature - 1] = '\0';
}

}  // namespace

const BRoster* be_roster = &sRoster;

app_info::app_info() : thread(-1), team(-1), flags(0), signature{} {}

bool BRoster::IsRunning(const char* signature) const
{
  return signature != nullptr && remote_transport()->IsRunning(signature);
}

// Team ids and error codes share the return value: a negative result is the error, which
// GetAppInfo passes on.
team_id BRoster::TeamFor(const char* signature) const
{
  BMessenger application;
  status_t status =
      signature != nullptr ? remote_transport()->MessengerFor(signature, -1, &application) : B_BAD_VALUE;
  return status == B_OK ? application.Team() : status;
}

status_t BRoster::GetAppInfo(const char* signature, app_info* info) const
{
  if (signature == nullptr || info == nullptr)
    return B_BAD_VALUE;
  team_id team = TeamFor(signature);
  return team < 0 ? team : GetRunningAppInfo(team, info);
}

// A team that is not in the list gives B_BAD_TEAM_ID, and info is left as it was.
status_t BRoster::GetRunningAppInfo(team_id team, app_info* info) const
{
  if (info == nullptr)
    return B_BAD_VALUE;
  std::vector<running_app> apps;
  status_t status = remote_transport()->GetRunningApps(&apps);
  if (status != B_OK)
    return status;
  for (const running_app& app : apps) {
    if (app.team == team) {
      fill_info(app, info);
      return B_OK;
    }
  }
  return B_BAD_TEAM_ID;
}

status_t BRoster::ActivateApp(team_id team) const
{
  return remote_transport()->ActivateApp(team);
}

status_t BRoster::Broadcast(BMessage* message) const
{
  return Broadcast(message, be_app_messenger);
}

status_t BRoster::Broadcast(BMessage* message, BMessenger replyTo) const
{
  if (message == nullptr)
    return B_BAD_VALUE;
  // A messenger without a target would leave answers nowhere to go, so the application receives
  // them.
  if (replyTo.Team() < 0)
    replyTo = be_app_messenger;
  return remote_transport()->Broadcast(*message, replyTo);
}
