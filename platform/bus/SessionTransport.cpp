/*
 * Ties the application object to the session bus. Connect records the executable, opens a
 * connection, claims the signature's name and publishes fConnection only once all of that worked.
 * Senders take their own reference through Connection(); without one they fail or answer for this
 * program alone. Incoming traffic enters through the hooks and ends in post_to_token, and a
 * request also leaves a reply port in fAnswers until TakeAnswer fetches it. fLock guards the
 * connection and its address, fAnswersLock the waiting ports.
 */
#include "bus/SessionTransport.h"

#include <Application.h>
#include <Message.h>
#include <OS.h>
#include <strings.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "app/LooperQueue.h"
#include "app/MessagePrivate.h"
#include "app/TokenSpace.h"
#include "app/WindowActivation.h"
#include "bus/BusName.h"
#include "bus/ServiceFile.h"

using BPrivate::messenger_address;
using BPrivate::running_app;
using BPrivate::TokenSpace;

namespace bus {

namespace {

std::string own_executable()
{
  char path[PATH_MAX];
  // readlink adds no terminating null, so the string is built from the returned length.
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// What this start was given, handed to the running instance when this one stands back.
std::vector<std::string> own_command_line()
{
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> argv;
  // Each argument ends with a null byte. Empty ones are kept: "prog", "" and "x" come back as
  // three entries.
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos)
      end = all.size();
    argv.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  // The list must not be empty, because HandOver takes an empty one as a plain request to show a
  // window, not as a second start.
  if (argv.empty())
    argv.push_back(own_executable());
  return argv;
}

BMessenger messenger_of(const ProgramInfo& info)
{
  return BMessenger(
      messenger_address{info.team, info.application, B_PREFERRED_TOKEN, info.uniqueName.c_str()});
}

running_app app_of(const ProgramInfo& info)
{
  return running_app{info.team, info.flags, info.signature.c_str(), info.executable.c_str(),
                     messenger_of(info)};
}

}  // namespace

// Joins the bus under the signature's name. Failures there do not stop the program: it runs
// without a connection and still gets B_OK. B_ALREADY_RUNNING is the one other result, returned
// when the running instance took over this start's command line.
status_t SessionTransport::Connect(const char* signature, uint32 launchFlags)
{
  Disconnect();  // a previous application object of this process
  fSignature = signature;
  fFlags = launchFlags;
  fExecutable = own_executable();
  fAppToken = be_app != nullptr ? be_app->Token() : B_NULL_TOKEN;
  // Clients find the program through this hint even while it is not running.
  status_t hint = write_app_hint(signature, fExecutable.c_str());
  // Only a warning: the program can still be reached while it runs.
  if (hint != B_OK)
    fprintf(stderr, "%s: could not record where this program is (%s)\n", signature, status_string(hint));

  std::string busName;
  status_t status = bus_name_for_signature(signature, &busName);
  if (status != B_OK) {
    RunAlone("the signature has no name on the bus");
    return B_OK;
  }
  auto connection = std::make_shared<BusConnection>();
  std::string why;
  ProgramInfo self{fSignature, fExecutable, current_team(), fAppToken, "", fFlags};
  // MakeHooks takes the connection as a weak pointer. A strong one inside a hook that the
  // connection keeps would make it own itself and never be freed.
  status = connection->Open(MakeHooks(connection), self, &why);
  if (status != B_OK) {
    RunAlone(why.c_str());
    return B_OK;
  }
  // Every launch mode except B_MULTIPLE_LAUNCH asks for the name exclusively, which is what lets a
  // second start hand over and stand back.
  bool exclusive = (launchFlags & B_LAUNCH_MASK) != B_MULTIPLE_LAUNCH;
  bool handedOver = false;
  status = connection->Claim(busName.c_str(), exclusive, own_command_line(), &handedOver);
  if (status == B_TIMED_OUT) {
    fprintf(stderr, "%s: the running instance does not answer; this one starts anyway\n", signature);
    // The second try is not exclusive and carries no arguments, as there is nobody to hand them
    // to.
    status = connection->Claim(busName.c_str(), false, {}, &handedOver);
  }
  if (status != B_OK) {
    connection->Close();
    RunAlone(status_string(status));
    return B_OK;
  }
  if (handedOver) {
    connection->Close();
    return B_ALREADY_RUNNING;
  }
  status = connection->Start();
  if (status != B_OK) {
    connection->Close();
    RunAlone(status_string(status));
    return B_OK;
  }
  std::lock_guard<std::mutex> guard(fLock);
  // Addresses are only added here, and fAddress points into the newest. The container must not
  // move its elements, or a pointer taken from an earlier one would dangle.
  fAddresses.push_back(connection->UniqueName());
  fAddress = fAddresses.back().c_str();
  fConnection = connection;
  return B_OK;
}

void SessionTransport::RunAlone(const char* why)
{
  fprintf(stderr, "%s: no session bus (%s): running alone, no other program can reach this one\n",
          fSignature.c_str(), why);
}

void SessionTransport::Disconnect()
{
  std::shared_ptr<BusConnection> connection;
  {
    std::lock_guard<std::mutex> guard(fLock);
    // Swapped out under the lock but closed after it, so Close never runs with fLock held, and
    // other threads already get null from Connection().
    connection.swap(fConnection);
    fAddress = "";
  }
  if (connection != nullptr)
    connection->Close();
  fAppToken = B_NULL_TOKEN;
  // Requests still waiting for their answer have nobody to go back to.
  std::map<int32, std::shared_ptr<BPrivate::ReplyPort>> waiting;
  {
    std::lock_guard<std::mutex> guard(fAnswersLock);
    // The same pattern: the ports are destroyed when the function ends, outside fAnswersLock.
    waiting.swap(fAnswers);
  }
}

std::shared_ptr<BusConnection> SessionTransport::Connection() const
{
  std::lock_guard<std::mutex> guard(fLock);
  // The returned copy keeps the connection object alive for its caller even if Disconnect runs
  // meanwhile.
  return fConnection;
}

BusConnection::Hooks SessionTransport::MakeHooks(const std::weak_ptr<BusConnection>& connection)
{
  BusConnection::Hooks hooks;
  // The hooks hold a bare this, so the transport must outlive any connection that can still call
  // them.
  hooks.deliver = [this](const Delivery& delivery) { return Receive(delivery); };
  hooks.request = [this, connection](const Delivery& delivery, std::shared_ptr<PendingAnswer> pending) {
    return ReceiveRequest(delivery, pending, connection);
  };
  hooks.activate = [this](const std::vector<std::string>& argv) { HandOver(argv); };
  hooks.check = [this](int32 looper, int32 handler) { return CheckLocal(looper, handler); };
  return hooks;
}

// ---- sending

status_t SessionTransport::Deliver(const BMessenger& target, const BMessage& message,
                                   const BMessenger& /*replyTo*/, bigtime_t timeout)
{
  // The return address is already in the message, and so goes with its flattened form.
  std::shared_ptr<BusConnection> connection = Connection();
  if (connection == nullptr)
    return B_BAD_PORT_ID;
  std::string flat;
  status_t status = message.Flatten(&flat);
  if (status != B_OK)
    return status;
  const messenger_address& to = target.Address();
  return connection->Deliver({to.bus.String(), to.looper, to.handler}, flat.data(), flat.size(), timeout);
}

bool SessionTransport::IsTargetValid(const BMessenger& target)
{
  std::shared_ptr<BusConnection> connection = Connection();
  const messenger_address& to = target.Address();
  return connection != nullptr && connection->CheckTarget({to.bus.String(), to.looper, to.handler}) == B_OK;
}

// Sends to the other programs and posts a copy to this one. The return address has to be set
// before flattening, because only the flattened bytes travel. A failure on the bus does not keep
// the local copy from being posted.
status_t SessionTransport::Broadcast(const BMessage& message, const BMessenger& replyTo)
{
  BMessage copy(message);
  BMessageAccess::SetReturnAddress(&copy, replyTo, false);
  bool reached = false;
  if (std::shared_ptr<BusConnection> connection = Connection()) {
    std::string flat;
    if (copy.Flatten(&flat) == B_OK)
      reached = connection->Broadcast(flat.data(), flat.size()) == B_OK;
  }
  // The sender's own copy does not go round the bus.
  status_t own = BPrivate::post_to_token(fAppToken, B_PREFERRED_TOKEN, new BMessage(copy));
  // One successful way is enough. If both fail, the caller gets the error of the local post.
  return reached || own == B_OK ? B_OK : own;
}

// ---- the other programs

bool SessionTransport::IsOwnSignature(const char* signature) const
{
  return be_app != nullptr && !fSignature.empty() && strcasecmp(signature, fSignature.c_str()) == 0;
}

bool SessionTransport::IsRunning(const char* signature)
{
  if (signature == nullptr)
    return false;
  // True without asking the bus, so it also holds when the program runs alone.
  if (IsOwnSignature(signature))
    return true;
  std::string busName;
  std::shared_ptr<BusConnection> connection = Connection();
  return connection != nullptr && bus_name_for_signature(signature, &busName) == B_OK &&
         connection->HasOwner(busName.c_str());
}

// Finds the application messenger for a signature, in three steps: this program itself, then the
// owner of the bus name when no team is given, then a search of the running programs for that
// team. The last step is what tells several instances of one signature apart.
status_t SessionTransport::MessengerFor(const char* signature, team_id team, BMessenger* messenger)
{
  std::shared_ptr<BusConnection> connection = Connection();
  std::string busName;
  if (signature == nullptr || bus_name_for_signature(signature, &busName) != B_OK)
    return B_BAD_VALUE;
  // A different team means another instance of the same signature, so the search goes on.
  if (IsOwnSignature(signature) && (team < 0 || team == current_team())) {
    *messenger = Self().application;
    return B_OK;
  }
  if (team < 0 && connection != nullptr) {
    // The owner of the name is the instance that answers for the signature.
    ProgramInfo info;
    if (connection->GetInfo(busName.c_str(), &info) != B_OK)
      return B_BAD_VALUE;
    *messenger = messenger_of(info);
    return B_OK;
  }
  // Also reached with no team and no connection; the list then holds at most this program, which
  // was ruled out above, so the result is B_BAD_VALUE.
  std::vector<running_app> apps;
  GetRunningApps(&apps);
  for (const running_app& app : apps) {
    if (strcasecmp(app.signature.String(), signature) == 0 && (team < 0 || app.team == team)) {
      *messenger = app.application;
      return B_OK;
    }
  }
  return B_BAD_VALUE;
}

running_app SessionTransport::Self() const
{
  // The bus address stays empty for a target in this process; messenger_of fills in the unique
  // name for programs found on the bus.
  BMessenger application(messenger_address{current_team(), fAppToken, B_PREFERRED_TOKEN, ""});
  return running_app{current_team(), fFlags, fSignature.c_str(), fExecutable.c_str(), application};
}

status_t SessionTransport::GetRunningApps(std::vector<running_app>* apps)
{
  apps->clear();
  if (be_app != nullptr)
    apps->push_back(Self());
  std::shared_ptr<BusConnection> connection = Connection();
  std::vector<std::string> names;
  // Without the bus the list is still a valid answer with just this program in it.
  if (connection == nullptr || connection->ListPrograms(&names) != B_OK)
    return B_OK;
  for (const std::string& name : names) {
    ProgramInfo info;
    // Ourselves we know; a program that quit meanwhile is left out.
    if (name != connection->UniqueName() && connection->GetInfo(name.c_str(), &info) == B_OK)
      apps->push_back(app_of(info));
  }
  return B_OK;
}

status_t SessionTransport::ActivateApp(team_id team)
{
  if (team == current_team()) {
    BPrivate::activate_first_shown_window();
    return B_OK;
  }
  std::shared_ptr<BusConnection> connection = Connection();
  std::vector<running_app> apps;
  GetRunningApps(&apps);
  for (const running_app& app : apps) {
    // The empty argument list makes HandOver at the other end post no message and only bring a
    // window forward.
    if (app.team == team && connection != nullptr)
      return connection->Activate(app.application.Address().bus.String(), {},
                                  BusConnection::kHandOverTimeout);
  }
  return B_BAD_TEAM_ID;
}

// ---- receiving (bus thread)

int32 SessionTransport::LocalLooper(int32 looper) const
{
  // Senders that do not know the application's token use kApplication, and it is replaced here by
  // the current one. Checking and delivering both go through this, so they agree on the target.
  return looper == BusAddress::kApplication ? fAppToken.load() : looper;
}

status_t SessionTransport::CheckLocal(int32 looper, int32 handler) const
{
  return TokenSpace::Default().Check(LocalLooper(looper), handler);
}

status_t SessionTransport::Receive(const Delivery& delivery)
{
  auto* message = new BMessage;
  if (message->Unflatten(static_cast<const char*>(delivery.data), static_cast<ssize_t>(delivery.size)) !=
      B_OK) {
    fprintf(stderr, "bus: refused a malformed message of %zu bytes from %s\n", delivery.size,
            delivery.sender);
    delete message;
    return B_BAD_DATA;
  }
  // The message is handed over for good here; nothing deletes it afterwards, whatever the status.
  return BPrivate::post_to_token(LocalLooper(delivery.looper), delivery.handler, message);
}

// Delivers a call that expects an answer. The message gets a fresh reply port as its return
// address, the port waits in fAnswers under its token, and its arrival hook queues TakeAnswer on
// the connection.
status_t SessionTransport::ReceiveRequest(const Delivery& delivery,
                                          const std::shared_ptr<PendingAnswer>& pending,
                                          const std::weak_ptr<BusConnection>& connection)
{
  auto message = std::make_unique<BMessage>();
  if (message->Unflatten(static_cast<const char*>(delivery.data), static_cast<ssize_t>(delivery.size)) !=
      B_OK) {
    fprintf(stderr, "bus: refused a malformed request of %zu bytes from %s\n", delivery.size,
            delivery.sender);
    return B_BAD_DATA;
  }
  // The caller is no program of the layer: its answer is caught here and returned to the call.
  auto port = std::make_shared<BPrivate::ReplyPort>();
  int32 token = port->Token();
  BMessenger replyTo(messenger_address{current_team(), token, B_NULL_TOKEN, ""});
  // Must come before the post: once posted, the message belongs to the receiver, which may answer
  // at once.
  BMessageAccess::SetReturnAddress(message.get(), replyTo, true);
  status_t status =
      BPrivate::post_to_token(LocalLooper(delivery.looper), delivery.handler, message.release());
  // The port is not in fAnswers yet, so it simply goes away with this return.
  if (status != B_OK)
    return status;
  {
    std::lock_guard<std::mutex> guard(fAnswersLock);
    // Stored before the hook is set, so that TakeAnswer finds the port as soon as the hook can
    // run.
    fAnswers[token] = port;
  }
  // No thread waits for the answer: when it comes, the bus thread's queue takes it back.
  port->SetArrivedHook([this, token, pending, connection] {
    // If the connection is gone by now, the answer is dropped.
    if (std::shared_ptr<BusConnection> answering = connection.lock())
      answering->AnswerLater(pending, [this, token](std::string* flat) { return TakeAnswer(token, flat); });
  });
  return B_OK;
}

status_t SessionTransport::TakeAnswer(int32 token, std::string* flat)
{
  std::shared_ptr<BPrivate::ReplyPort> port;
  {
    std::lock_guard<std::mutex> guard(fAnswersLock);
    auto it = fAnswers.find(token);
    if (it == fAnswers.end())
      return B_BAD_PORT_ID;
    // Taken out under the lock, so a token gives its answer once; a second try, or one after
    // Disconnect, gets B_BAD_PORT_ID.
    port = std::move(it->second);
    fAnswers.erase(it);
  }
  // A timeout of 0 is enough, because this is queued only after the answer has arrived.
  std::unique_ptr<BMessage> reply(port->Wait(0));
  return reply != nullptr ? reply->Flatten(flat) : B_BAD_PORT_ID;
}

void SessionTransport::HandOver(const std::vector<std::string>& argv)
{
  // The program's own name is the first entry: {"prog", "a.txt"} sends B_ARGV_RECEIVED with argc
  // 2, {"prog"} sends B_SILENT_RELAUNCH, and an empty list sends nothing.
  if (!argv.empty()) {
    BMessage* message;
    if (argv.size() > 1) {
      message = new BMessage(B_ARGV_RECEIVED);
      message->AddInt32("argc", static_cast<int32>(argv.size()));
      for (const std::string& arg : argv) message->AddString("argv", arg.c_str());
    } else {
      message = new BMessage(B_SILENT_RELAUNCH);
    }
    BPrivate::post_to_token(fAppToken, B_PREFERRED_TOKEN, message);
  }
  // Posted, not done here: a window's thread may be waiting for the bus right now.
  BPrivate::activate_first_shown_window();
}

}  // namespace bus

BPrivate::RemoteTransport* BPrivate::remote_transport()
{
  // Built on the first call and shared by the whole process until it exits.
  static bus::SessionTransport sTransport;
  return &sTransport;
}
