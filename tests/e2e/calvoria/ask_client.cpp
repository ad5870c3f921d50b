// A small client of the date service for the real-screen test: asks every running program for
// a date as the protocol's clients do (a broadcast request), prints the answer's fields, one per
// line, and ends. usage: ask_client YEAR MONTH DAY HOUR MINUTE BUTTON-TEXT

#include <Application.h>
#include <Message.h>
#include <Roster.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

class AskClient : public BApplication {
public:
  AskClient(time_t preset, const char* okName)
    : BApplication("application/x-vnd.calvoria-e2e-client"), fPreset(preset), fOkName(okName)
  {
  }

  void ReadyToRun() override
  {
    BMessage request('_EST');
    request.AddBool("_ask", true);
    request.AddInt64("_presetTime", fPreset);
    request.AddString("_okName", fOkName);
    request.AddInt32("_TargetMsg", 7);
    be_roster->Broadcast(&request);
    printf("asked\n");
    fflush(stdout);
  }

  void MessageReceived(BMessage* message) override
  {
    // The broadcast request comes back to us too; only an answer ends the client.
    if (message->what != '_EST' || message->HasBool("_ask"))
      return;
    printf("stype %d\n", static_cast<int>(message->GetInt32(">stype", -9)));
    printf("state %s\n", message->GetString(">state", "-"));
    printf("time %lld\n", static_cast<long long>(message->GetInt64(">time", -1)));
    printf("target-msg %d\n", static_cast<int>(message->GetInt32("_TargetMsg", -1)));
    printf("has-year %d\n", message->HasInt32("_year") ? 1 : 0);
    fflush(stdout);
    PostMessage(B_QUIT_REQUESTED);
  }

private:
  time_t fPreset;
  const char* fOkName;
};

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 7) {
    fprintf(stderr, "usage: %s YEAR MONTH DAY HOUR MINUTE BUTTON-TEXT\n", argv[0]);
    return 2;
  }
  struct tm broken = {};
  broken.tm_year = atoi(argv[1]) - 1900;
  broken.tm_mon = atoi(argv[2]) - 1;
  broken.tm_mday = atoi(argv[3]);
  broken.tm_hour = atoi(argv[4]);
  broken.tm_min = atoi(argv[5]);
  broken.tm_isdst = -1;
  time_t preset = mktime(&broken);
  printf("preset %lld\n", static_cast<long long>(preset));
  AskClient client(preset, argv[6]);
  client.Run();
  return 0;
}
