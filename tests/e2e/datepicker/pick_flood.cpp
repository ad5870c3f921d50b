// A caller that floods PickDate: sends count calls on one connection, each named "flood N"
// (at most inFlight open at a time, all at once by default), and prints "cancelled K" once all but the last
// have come back Cancelled (any other answer is printed and ends it with status 1). Then it waits, holding
// the last call, until it is ended.
#include <systemd/sd-bus.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int gCancelled = 0;
int gOther = 0;

int on_reply(sd_bus_message* reply, void*, sd_bus_error*)
{
  const sd_bus_error* error = sd_bus_message_get_error(reply);
  if (error != nullptr && strcmp(error->name, "org.calvoria.DatePicker1.Error.Cancelled") == 0) {
    gCancelled++;
  } else {
    gOther++;
    printf("unexpected answer: %s %s\n", error != nullptr ? error->name : "(a date)",
           error != nullptr ? error->message : "");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv)
{
  int count = argc > 1 ? atoi(argv[1]) : 0;
  int inFlight = argc > 2 ? atoi(argv[2]) : count;
  if (count < 2 || inFlight < 2) {
    fprintf(stderr, "usage: pick_flood COUNT [IN_FLIGHT] (both at least 2)\n");
    return 2;
  }
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) {
    fprintf(stderr, "pick_flood: no session bus\n");
    return 2;
  }
  int sent = 0;
  auto send_one = [&]() {
    int i = ++sent;
    sd_bus_message* call = nullptr;
    std::string name = "flood " + std::to_string(i);
    int r = sd_bus_message_new_method_call(bus, &call, "org.calvoria.Calvoria", "/org/calvoria/Calvoria",
                                           "org.calvoria.DatePicker1", "PickDate");
    if (r >= 0)
      r = sd_bus_message_append(call, "a{sv}", 1, "name", "s", name.c_str());
    if (r >= 0)
      r = sd_bus_call_async(bus, nullptr, call, on_reply, nullptr, UINT64_MAX);
    sd_bus_message_unref(call);
    if (r < 0) {
      fprintf(stderr, "pick_flood: call %d not sent: %s\n", i, strerror(-r));
      exit(2);
    }
  };
  bool reported = false;
  for (;;) {
    while (sent < count && sent - gCancelled < inFlight) send_one();
    int r = sd_bus_process(bus, nullptr);
    if (r < 0)
      return 2;
    if (gOther > 0)
      return 1;
    if (!reported && gCancelled == count - 1) {
      printf("cancelled %d\n", gCancelled);
      fflush(stdout);
      reported = true;
    }
    if (r == 0 && sd_bus_wait(bus, UINT64_MAX) < 0)
      return 2;
  }
}
