/*
 * Runs the program's main looper and routes its messages. Init() checks the signature, opens the
 * display, sets be_app and connects to the bus; Run() then loops on the calling thread, and the
 * destructor takes the connection and the globals back. A message addressed to the application
 * passes through DispatchMessage(), which tries scripting first, then a matching hook, then
 * BLooper. The window methods keep no list of their own but ask the token table, so counts and
 * indexes follow what is registered there.
 */
#include <Application.h>
#include <Message.h>
#include <OS.h>
#include <Roster.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/LooperQueue.h"
#include "app/OpenDisplay.h"
#include "app/RemoteTransport.h"
#include "app/TokenSpace.h"

using BPrivate::TokenSpace;

BApplication* be_app = nullptr;
BMessenger be_app_messenger;

BApplication::BApplication(const char* signature) : BLooper(signature)
{
  // With a null error pointer there is nowhere to report a failure, so Init() ends the program
  // instead.
  Init(signature, B_MULTIPLE_LAUNCH, nullptr);
}

BApplication::BApplication(const char* signature, status_t* error) : BLooper(signature)
{
  Init(signature, B_MULTIPLE_LAUNCH, error);
}

BApplication::BApplication(const char* signature, uint32 launchFlags, status_t* error) : BLooper(signature)
{
  Init(signature, launchFlags, error);
}

// The checks run in order: a second object, the signature, then the bus. "application/x-demo"
// passes, with the prefix in any letter case, while "x-demo" gives B_BAD_VALUE. Run() later goes
// by the fInitStatus left here.
void BApplication::Init(const char* signature, uint32 launchFlags, status_t* error)
{
  fSignature = signature ? signature : "";
  fLaunchFlags = launchFlags;
  if (be_app != nullptr) {
    fprintf(stderr, "BApplication: a second application object in one program is not allowed\n");
    fInitStatus = B_NOT_ALLOWED;
  } else if (fSignature.IsEmpty() || strncasecmp(fSignature.String(), "application/", 12) != 0) {
    fprintf(stderr, "BApplication: bad signature \"%s\": it must start with \"application/\"\n",
            fSignature.String());
    fInitStatus = B_BAD_VALUE;
  } else {
    // A program that cannot show its windows ends here, before it holds its name on the bus.
    BPrivate::open_display();
    // Set before Connect(), so after a failed connection be_app still points here and the
    // destructor still calls Disconnect().
    be_app = this;
    be_app_messenger = BMessenger(nullptr, this);
    fInitStatus = BPrivate::remote_transport()->Connect(fSignature.String(), launchFlags);
    if (fInitStatus == B_OK)
      BPrivate::begin_display();
  }
  // A caller that passed error gets every outcome, B_ALREADY_RUNNING included, and the program
  // goes on. The exits below are reached only with a null error.
  if (error != nullptr) {
    *error = fInitStatus;
    return;
  }
  if (fInitStatus == B_ALREADY_RUNNING) {
    // The running instance has been told to come forward; this one has nothing to do.
    fflush(stdout);
    exit(0);
  }
  if (fInitStatus != B_OK)
    exit(1);
}

BApplication::~BApplication()
{
  // An object refused as the second one never became be_app, so its end must not cut the
  // connection of the first.
  if (be_app == this) {
    BPrivate::remote_transport()->Disconnect();
    be_app = nullptr;
    be_app_messenger = BMessenger();
  }
}

status_t BApplication::GetAppInfo(app_info* info) const
{
  return be_roster->GetRunningAppInfo(current_team(), info);
}

thread_id BApplication::Run()
{
  if (fInitStatus != B_OK)
    return fInitStatus;
  // Fails when the loop was started before. The started mark is not reset when the loop ends, so
  // an application object runs once.
  if (!StartOnCallingThread())
    return B_BAD_VALUE;
  PostMessage(B_READY_TO_RUN);
  // The constructor's lock (held by this thread, which made the object) is the loop's now.
  while (IsLocked()) Unlock();
  Loop();
  FinishOnCallingThread();
  return find_thread(nullptr);
}

void BApplication::Quit()
{
  // Unlike BLooper::Quit() this neither waits nor deletes the object: it sets the flag and closes
  // the queue, and Run() returns once the loop notices.
  SetQuitting();
}

bool BApplication::QuitRequested()
{
  for (int32 token : TokenSpace::Default().WindowTokens()) {
    // Locked through the token, the window cannot go away while it is asked.
    BMessenger window(BPrivate::messenger_address{current_team(), token, token, ""});
    if (!window.LockTarget())
      continue;
    BLooper* looper = TokenSpace::Default().LooperFor(token);
    // Windows asked before the one that refuses have already been quit and stay so.
    if (!looper->QuitRequested()) {
      looper->Unlock();
      return false;
    }
    // BLooper::Quit() gives up the lock taken above, so no Unlock() follows on this path.
    looper->Quit();
  }
  return true;
}

void BApplication::ArgvReceived(int32 /*argc*/, char** /*argv*/) {}

void BApplication::RefsReceived(BMessage* /*message*/) {}

void BApplication::AppActivated(bool /*active*/) {}

void BApplication::DispatchMessage(BMessage* message, BHandler* handler)
{
  if (handler != this) {
    BLooper::DispatchMessage(message, handler);
    return;
  }
  // The application's own properties are answered here, before the program's MessageReceived,
  // which may keep every message to itself.
  if (HandleAppScripting(message))
    return;
  switch (message->what) {
    case B_READY_TO_RUN:
      ReadyToRun();
      break;
    case B_ARGV_RECEIVED: {
      // All strings are collected before a pointer is taken, since a growing vector moves its
      // elements. Two arguments give argc 2 and three entries in argv, the last one null. The
      // pointers are valid only during the call, so ArgvReceived() must copy what it keeps.
      std::vector<BString> texts;
      const char* text;
      for (int32 i = 0; message->FindString("argv", i, &text) == B_OK; i++) texts.emplace_back(text);
      std::vector<char*> argv;
      for (BString& arg : texts) argv.push_back(const_cast<char*>(arg.String()));
      argv.push_back(nullptr);
      ArgvReceived(static_cast<int32>(texts.size()), argv.data());
      break;
    }
    case B_REFS_RECEIVED:
      RefsReceived(message);
      break;
    case B_ABOUT_REQUESTED:
      AboutRequested();
      break;
    case B_PULSE:
      Pulse();
      break;
    case B_APP_ACTIVATED:
      // A message without an "active" field counts as an activation.
      AppActivated(message->GetBool("active", true));
      break;
    default:
      BLooper::DispatchMessage(message, handler);
      break;
  }
}

void BApplication::MessageReceived(BMessage* message)
{
  // A handler whose next handler is the application calls this directly, without
  // DispatchMessage(), so scripting is tried here as well.
  if (HandleAppScripting(message))
    return;
  BLooper::MessageReceived(message);
}

// Positions count from 0 in the token table's window list: with three windows 0 to 2 are valid,
// and -1 or 3 gives null.
BLooper* BApplication::WindowLooperAt(int32 index) const
{
  std::vector<int32> tokens = TokenSpace::Default().WindowTokens();
  if (index < 0 || index >= static_cast<int32>(tokens.size()))
    return nullptr;
  return TokenSpace::Default().LooperFor(tokens[index]);
}

int32 BApplication::CountWindows() const
{
  return static_cast<int32>(TokenSpace::Default().WindowTokens().size());
}

BWindow* BApplication::WindowAt(int32 index) const
{
  BLooper* looper = WindowLooperAt(index);
  return looper ? looper->AsWindow() : nullptr;
}

BHandler* BApplication::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 what,
                                         const char* property)
{
  if (strcmp(property, "Window") == 0) {
    // Counting concerns the application itself. The specifier is not popped, so
    // HandleAppScripting() still finds it when the message is dispatched.
    if (what == B_DIRECT_SPECIFIER && message->what == B_COUNT_PROPERTIES)
      return this;
    BLooper* window = nullptr;
    status_t error = B_BAD_SCRIPT_SYNTAX;
    if (what == B_INDEX_SPECIFIER) {
      // A missing index reads as -1, which WindowLooperAt() refuses, so it ends as B_BAD_INDEX
      // like one past the end.
      window = WindowLooperAt(specifier->GetInt32("index", -1));
      error = B_BAD_INDEX;
    } else if (what == B_NAME_SPECIFIER) {
      const char* name = specifier->GetString("name", "");
      for (int32 token : TokenSpace::Default().WindowTokens()) {
        BLooper* looper = TokenSpace::Default().LooperFor(token);
        if (looper != nullptr && strcmp(looper->Name(), name) == 0) {
          // When several windows share the name, the first one listed is taken.
          window = looper;
          break;
        }
      }
      error = B_NAME_NOT_FOUND;
    }
    if (window != nullptr) {
      // The window must see only the specifiers that remain. It is a looper of its own, so
      // BLooper::ResolveTarget() forwards the message to it.
      message->PopSpecifier();
      return window;
    }
    BMessage reply(B_MESSAGE_NOT_UNDERSTOOD);
    reply.AddInt32("error", error);
    reply.AddString("message", "No such window");
    message->SendReply(&reply);
    // Null tells the looper that the message has been answered and must not be dispatched.
    return nullptr;
  }
  if (strcmp(property, "Name") == 0 && what == B_DIRECT_SPECIFIER && message->what == B_GET_PROPERTY)
    return this;
  return BLooper::ResolveSpecifier(message, index, specifier, what, property);
}

// Returns true only once a reply was sent. On false nothing was sent, and the caller goes on with
// the message.
bool BApplication::HandleAppScripting(BMessage* message)
{
  int32 index, what;
  const char* property;
  if (message->GetCurrentSpecifier(&index, nullptr, &what, &property) != B_OK || what != B_DIRECT_SPECIFIER)
    return false;
  BMessage reply(B_REPLY);
  if (message->what == B_COUNT_PROPERTIES && strcmp(property, "Window") == 0)
    reply.AddInt32("result", CountWindows());
  else if (message->what == B_GET_PROPERTY && strcmp(property, "Name") == 0)
    reply.AddString("result", Signature());
  else
    return false;
  reply.AddInt32("error", B_OK);
  message->SendReply(&reply);
  return true;
}

status_t BApplication::GetSupportedSuites(BMessage* data)
{
  if (data == nullptr)
    return B_BAD_VALUE;
  // The application's suite is added before the inherited ones, which BLooper appends to the same
  // message.
  data->AddString("suites", "suite/vnd.Be-application");
  return BLooper::GetSupportedSuites(data);
}
