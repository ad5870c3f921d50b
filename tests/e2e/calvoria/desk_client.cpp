// A small program of the layer that looks at the desktop's programs as another program would:
//   desk_client get SIGNATURE PROPERTY VIEW
//     asks the first window of the program with that signature for a property of one of its
//     views (scripting) and prints the value on one line: a text as it is, a bool as true or
//     false, a number in decimal, a rectangle as "left top right bottom".
//   desk_client ask OKNAME PRESET
//     broadcasts a date request ("_ask", "_presetTime" PRESET, "_okName" OKNAME, its own "_itor",
//     "_TargetWin" and "_TargetMsg" 7), prints "asked", waits for the answer and prints it: one
//     line "field NAME TYPE VALUE" per field in the order they came, then "itor returned" when a
//     "_resetPtr" is its own "_itor". A broadcast answer is printed the same way; the program
//     ends after the first answer.
// Ends with status 0, or 1 with a line on standard error.
#include <AppDefs.h>
#include <Application.h>
#include <Message.h>
#include <Messenger.h>
#include <Rect.h>
#include <Roster.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr uint32 kDateRequest = '_EST';
constexpr int32 kTargetMsg = 7;

// Distinct addresses of our own: the service only copies them, never reads through them.
char gItor;
char gTargetWin;

std::string TypeName(type_code type)
{
  char text[5] = {char(type >> 24), char(type >> 16), char(type >> 8), char(type), 0};
  return text;
}

void PrintField(const BMessage& message, const char* name, type_code type)
{
  printf("field %s %s ", name, TypeName(type).c_str());
  switch (type) {
    case B_INT64_TYPE:
      printf("%" PRId64, message.GetInt64(name, 0));
      break;
    case B_INT32_TYPE:
      printf("%" PRId32, message.GetInt32(name, 0));
      break;
    case B_STRING_TYPE:
      printf("%s", message.GetString(name, ""));
      break;
    case B_POINTER_TYPE: {
      void* pointer = nullptr;
      message.FindPointer(name, &pointer);
      if (pointer == &gItor)
        printf("own-itor");
      else if (pointer == &gTargetWin)
        printf("own-targetwin");
      else
        printf("%p", pointer);
      break;
    }
    default:
      printf("-");
      break;
  }
  printf("\n");
}

class DeskClient : public BApplication {
 public:
  DeskClient(int argc, char** argv)
      : BApplication("application/x-vnd.calvoria-desk-client"), fArgc(argc), fArgv(argv)
  {
  }

  int Status() const { return fStatus; }

  void ReadyToRun() override
  {
    std::string command = fArgc > 1 ? fArgv[1] : "";
    if (command == "get" && fArgc == 5)
      Get(fArgv[2], fArgv[3], fArgv[4]);
    else if (command == "ask" && fArgc == 4)
      Ask(fArgv[2], strtoll(fArgv[3], nullptr, 10));
    else
      Fail("usage: desk_client get SIGNATURE PROPERTY VIEW | ask OKNAME PRESET");
  }

  void MessageReceived(BMessage* message) override
  {
    // Our own request comes back from the broadcast; only answers lack "_ask".
    if (message->what != kDateRequest || message->HasBool("_ask")) {
      BApplication::MessageReceived(message);
      return;
    }
    const char* name = nullptr;
    type_code type = 0;
    for (int32 i = 0; message->GetInfo(B_ANY_TYPE, i, &name, &type) == B_OK; i++)
      PrintField(*message, name, type);
    void* reset = nullptr;
    if (message->FindPointer("_resetPtr", &reset) == B_OK && reset == &gItor)
      printf("itor returned\n");
    fflush(stdout);
    Quit();
  }

 private:
  void Fail(const char* text)
  {
    fprintf(stderr, "desk_client: %s\n", text);
    fStatus = 1;
    Quit();
  }

  void Get(const char* signature, const char* property, const char* view)
  {
    BMessenger target(signature);
    if (!target.IsValid()) {
      Fail("no program with that signature runs");
      return;
    }
    BMessage request(B_GET_PROPERTY);
    request.AddSpecifier(property);
    request.AddSpecifier("View", view);
    request.AddSpecifier("Window", int32(0));
    BMessage reply;
    if (target.SendMessage(&request, &reply, 5000000, 5000000) != B_OK || reply.what != B_REPLY) {
      Fail("the program did not answer the property");
      return;
    }
    const char* text = nullptr;
    bool flag = false;
    int32 number = 0;
    BRect rect;
    if (reply.FindString("result", &text) == B_OK)
      printf("%s\n", text);
    else if (reply.FindBool("result", &flag) == B_OK)
      printf("%s\n", flag ? "true" : "false");
    else if (reply.FindInt32("result", &number) == B_OK)
      printf("%" PRId32 "\n", number);
    else if (reply.FindRect("result", &rect) == B_OK)
      printf("%g %g %g %g\n", rect.left, rect.top, rect.right, rect.bottom);
    else {
      Fail("the answer holds no result");
      return;
    }
    fflush(stdout);
    Quit();
  }

  void Ask(const char* okName, int64 preset)
  {
    BMessage request(kDateRequest);
    request.AddBool("_ask", true);
    request.AddBool("_onlyTime", false);
    request.AddInt64("_presetTime", preset);
    request.AddString("_okName", okName);
    request.AddPointer("_itor", &gItor);
    request.AddPointer("_TargetWin", &gTargetWin);
    request.AddInt32("_TargetMsg", kTargetMsg);
    if (be_roster->Broadcast(&request) != B_OK) {
      Fail("the request could not be broadcast");
      return;
    }
    printf("asked\n");
    fflush(stdout);
  }

  int fArgc;
  char** fArgv;
  int fStatus = 0;
};

}  // namespace

int main(int argc, char** argv)
{
  DeskClient* client = new DeskClient(argc, argv);
  client->Run();
  int status = client->Status();
  delete client;
  return status;
}
