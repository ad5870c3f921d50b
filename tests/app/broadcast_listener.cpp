// Another program on the bus for the broadcast tests: it writes "ready" into FILE once it runs,
// then every date answer that reaches it ('_EST' without "_ask") as lines "name value" into
// FILE, replacing the file, and keeps running until it is ended.
// usage: broadcast_listener FILE

#include <Application.h>
#include <Message.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

class Listener : public BApplication {
 public:
  explicit Listener(const char* file) : BApplication("application/x-vnd.calvoria-test-listener"), fFile(file)
  {
  }

  void ReadyToRun() override { Write("ready\n"); }

  void MessageReceived(BMessage* message) override
  {
    if (message->what != '_EST' || message->HasBool("_ask"))
      return;
    std::string text;
    for (const char* name : {"_year", "_month", "_day", "_hour", "_min", "_sec", "_TargetMsg", ">stype"}) {
      if (message->HasInt32(name))
        text += std::string(name) + " " + std::to_string(message->GetInt32(name, 0)) + "\n";
    }
    void* window = nullptr;
    if (message->FindPointer("_TargetWin", &window) == B_OK)
      text += "_TargetWin " + std::to_string(reinterpret_cast<uintptr_t>(window)) + "\n";
    text += std::string(">state ") + message->GetString(">state", "") + "\n";
    text += ">time " + std::to_string(message->GetInt64(">time", -1)) + "\n";
    Write(text);
  }

 private:
  void Write(const std::string& text)
  {
    std::string part = fFile + ".part";
    std::ofstream(part) << text;
    std::rename(part.c_str(), fFile.c_str());
  }

  std::string fFile;
};

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 2) {
    fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  Listener listener(argv[1]);
  listener.Run();
  return 0;
}
