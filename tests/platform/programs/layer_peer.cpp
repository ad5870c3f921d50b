// A program of the layer for the tests of several programs:
//   layer_peer SIGNATURE single|multiple [windows] [greedy]
// With "windows" it shows two windows, "one" and then "two". "greedy" makes it keep every
// message it does not know to itself, as a program's own MessageReceived may (nothing goes on to
// the platform's). It answers the commands below
// (their codes are in PeerCommands.h) and ends with status 0 when told to quit.
//   alone mode: layer_peer SIGNATURE alone OTHER_SIGNATURE: reports on standard output whether
//   OTHER runs and whom its own broadcast reached, then ends.
// Started without arguments, as a user starts a program, it takes them from LAYER_PEER
// ("SIGNATURE single windows").
#include <Application.h>
#include <Handler.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <Roster.h>
#include <Window.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "PeerCommands.h"

namespace {

class PeerApp : public BApplication {
 public:
  PeerApp(const char* signature, uint32 flags, bool windows, bool greedy, const char* other)
      : BApplication(signature, flags, nullptr),
        fWindows(windows),
        fGreedy(greedy),
        fOther(other != nullptr ? other : "")
  {
  }

  void ReadyToRun() override
  {
    if (!fOther.empty()) {
      printf("other running: %s\n", be_roster->IsRunning(fOther.c_str()) ? "yes" : "no");
      BMessage note(kNote);
      note.AddInt32("team", current_team());
      printf("broadcast: %s\n", be_roster->Broadcast(&note) == B_OK ? "sent" : "failed");
      fflush(stdout);
      return;
    }
    if (fWindows) {
      for (const char* title : {"one", "two"}) {
        BWindow* window = new BWindow(BRect(10, 10, 209, 109), title, B_TITLED_WINDOW, 0);
        window->Show();
      }
    }
  }

  void ArgvReceived(int32 argc, char** argv) override
  {
    fArgv.clear();
    for (int32 i = 0; i < argc; i++) fArgv.emplace_back(argv[i]);
  }

  void MessageReceived(BMessage* message) override
  {
    if (message->what != kStat)
      fSeen.push_back(message->what);
    switch (message->what) {
      case kPing: {
        BMessage pong(kPong);
        pong.AddInt32("team", current_team());
        pong.AddString("text", message->GetString("text", ""));
        pong.AddMessenger("self", be_app_messenger);
        message->SendReply(&pong);
        break;
      }
      case kAsk: {
        BMessage answer(kAnswer);
        answer.AddInt32("team", current_team());
        message->SendReply(&answer);
        break;
      }
      case kNote:
        // Alone: our own broadcast came back to us.
        if (!fOther.empty()) {
          printf("note from: %s\n", message->GetInt32("team", -1) == current_team() ? "self" : "other");
          fflush(stdout);
          PostMessage(B_QUIT_REQUESTED);
        }
        break;
      case kStat:
        Stat(message);
        break;
      case kGone: {
        // A messenger to a handler that no longer exists.
        BHandler* handler = new BHandler("gone");
        AddHandler(handler);
        BMessenger stale(handler);
        RemoveHandler(handler);
        delete handler;
        BMessage reply(B_REPLY);
        reply.AddMessenger("stale", stale);
        message->SendReply(&reply);
        break;
      }
      case kSendTo: {
        BMessenger to;
        message->FindMessenger("to", &to);
        BMessage hello(kNote);
        BMessage reply(B_REPLY);
        reply.AddInt32("status", to.SendMessage(&hello, static_cast<BHandler*>(nullptr), B_INFINITE_TIMEOUT));
        message->SendReply(&reply);
        break;
      }
      case kQuit:
        message->SendReply(B_REPLY);
        PostMessage(B_QUIT_REQUESTED);
        break;
      case B_SILENT_RELAUNCH:
        fRelaunches++;
        break;
      default:
        if (!fGreedy)
          BApplication::MessageReceived(message);
        break;
    }
  }

 private:
  void Stat(BMessage* message)
  {
    BMessage reply(B_REPLY);
    reply.AddInt32("team", current_team());
    reply.AddInt32("relaunches", fRelaunches);
    for (const std::string& arg : fArgv) reply.AddString("argv", arg.c_str());
    for (uint32 code : fSeen) reply.AddInt32("seen", static_cast<int32>(code));
    for (int32 i = 0; i < CountWindows(); i++) {
      BWindow* window = WindowAt(i);
      if (window != nullptr && window->Lock()) {
        if (window->IsActive())
          reply.AddString("active", window->Title());
        window->Unlock();
      }
    }
    message->SendReply(&reply);
  }

  bool fWindows;
  bool fGreedy;
  std::string fOther;
  int32 fRelaunches = 0;
  std::vector<std::string> fArgv;
  std::vector<uint32> fSeen;
};

}  // namespace

int main(int argc, char** argv)
{
  std::vector<std::string> words;
  if (argc == 1 && getenv("LAYER_PEER") != nullptr) {
    std::istringstream in(getenv("LAYER_PEER"));
    words.push_back(argv[0]);
    for (std::string word; in >> word;) words.push_back(word);
  } else {
    words.assign(argv, argv + argc);
  }
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  argc = static_cast<int>(pointers.size());
  argv = pointers.data();
  if (argc < 3) {
    fprintf(stderr, "usage: layer_peer SIGNATURE single|multiple|alone [windows] [greedy] [OTHER]\n");
    return 2;
  }
  uint32 flags = strcmp(argv[2], "single") == 0 ? B_SINGLE_LAUNCH : B_MULTIPLE_LAUNCH;
  bool alone = strcmp(argv[2], "alone") == 0;
  bool windows = false, greedy = false;
  for (int i = 3; i < argc && !alone; i++) {
    windows = windows || strcmp(argv[i], "windows") == 0;
    greedy = greedy || strcmp(argv[i], "greedy") == 0;
  }
  PeerApp app(argv[1], flags, windows, greedy, alone && argc > 3 ? argv[3] : nullptr);
  app.Run();
  return 0;
}
