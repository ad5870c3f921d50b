/*
 * Serves PickDate calls by sending each one to the window as a date request and turning the
 * window's reply into the call's result. Replies are matched to calls by order: PickDate appends
 * to fQueue on the bus thread, and Answered takes the front entry on the looper's thread. A
 * timeout or a caller that leaves therefore does not remove its entry, but asks the window to
 * withdraw the request and lets the resulting cancel remove it. Broadcasts bypass the queue and
 * become a signal.
 */
#include "DatePickerService.h"

#include <Message.h>

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "DateAnswer.h"
#include "DatePickOptions.h"
#include "DatePickerXml.h"
#include "IsoDateTime.h"
#include "WindowCodes.h"

namespace {

const char* kInvalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";

// The id travels in a pointer field but points at nothing. It is only compared with another AsItor
// result and must not be dereferenced.
void* AsItor(int64 id)
{
  return reinterpret_cast<void*>(static_cast<uintptr_t>(id));
}

// The clipboard text of a moment, as the panel would copy it.
std::string ClipboardTextOf(int64 seconds)
{
  time_t value = static_cast<time_t>(seconds);
  struct tm local = {};
  if (localtime_r(&value, &local) == nullptr)
    return "";
  PanelTime time;
  time.year = local.tm_year + 1900;
  time.month = local.tm_mon + 1;
  time.day = local.tm_mday;
  time.hour = local.tm_hour;
  time.minute = local.tm_min;
  return ClipboardText(time).String();
}

}  // namespace

DatePickerService::DatePickerService(const BMessenger& window)
    : BLooper("date picker"), fBus(kBusName, kPath, kInterface, kDatePickerIntrospection), fWindow(window)
{
  fBus.AddMethod("PickDate", "a{sv}", [this](const std::shared_ptr<bus::BusCall>& call) { PickDate(call); });
  fBus.OnPeerGone([this](const std::string& name) { CallerLeft(name); });
}

void DatePickerService::StartService()
{
  std::string why;
  if (fBus.Start(&why) != B_OK)
    fprintf(stderr, "Calvoria: no date service %s on the session bus: %s\n", kBusName, why.c_str());
}

void DatePickerService::StopService()
{
  fBus.Stop(kCancelled, "cancelled: Calvoria quit");
  std::lock_guard<std::mutex> guard(fLock);
  // A reply from the window that is still under way then finds an empty queue, and Answered drops
  // it.
  fQueue.clear();
}

void DatePickerService::PickDate(const std::shared_ptr<bus::BusCall>& call)
{
  DatePickOptions options;
  std::string error;
  const auto& arguments = call->Arguments();
  if (arguments.size() != 1 ||
      !ReadDatePickOptions(arguments[0].entries, static_cast<int64>(time(nullptr)), &options, &error)) {
    call->Fail(kInvalidArgs, error);
    return;
  }
  Pick pick;
  pick.call = call;
  pick.timeOnly = options.timeOnly;
  {
    std::lock_guard<std::mutex> guard(fLock);
    pick.id = fNextId++;
    if (options.timeout > 0) {
      int64 id = pick.id;
      // The timer keeps the id rather than a reference to the entry, which may have left the queue
      // by then. The cast comes before the multiplication so that the microseconds are computed in
      // 64 bits: 30 seconds become 30000000.
      pick.timer = fBus.After(static_cast<bigtime_t>(options.timeout) * 1000000, [this, id] { TimeOut(id); });
    }
    // The entry must be queued before the request is sent, or a quick answer could arrive before
    // there is a call to match it.
    fQueue.push_back(pick);
  }

  // The same request another program of the layer sends; its answer comes back to this looper.
  BMessage request(kMsgDateRequest);
  request.AddBool("_ask", true);
  request.AddBool("_onlyTime", options.timeOnly);
  request.AddInt64("_presetTime", options.preset);
  request.AddString("_okName", options.name.c_str());
  request.AddPointer("_itor", AsItor(pick.id));
  if (fWindow.SendMessage(&request, BMessenger(this), 0) != B_OK) {
    std::lock_guard<std::mutex> guard(fLock);
    // A request that was not delivered gets no reply, so its entry has to go; left behind, it
    // would take the answer meant for the next call.
    if (!fQueue.empty() && fQueue.back().id == pick.id)
      fQueue.pop_back();
    fBus.CancelTimer(pick.timer);
    call->Fail(kCancelled, "cancelled: Calvoria's window is closing");
  }
}

// Fails the call at once but leaves its entry queued, because the window still owes a reply for
// it. Erasing it here would pair that cancel with the next call.
void DatePickerService::TimeOut(int64 id)
{
  {
    std::lock_guard<std::mutex> guard(fLock);
    for (Pick& pick : fQueue) {
      if (pick.id == id) {
        pick.timer = 0;
        pick.call->Fail(kTimedOut, "no date was chosen in time");
      }
    }
  }
  Withdraw(id);
}

void DatePickerService::CallerLeft(const std::string& uniqueName)
{
  // One caller may have several requests waiting. Their ids are collected under the lock and
  // withdrawn after it is released.
  std::vector<int64> gone;
  {
    std::lock_guard<std::mutex> guard(fLock);
    for (Pick& pick : fQueue) {
      if (pick.call->Sender() == uniqueName) {
        fBus.CancelTimer(pick.timer);
        pick.timer = 0;
        gone.push_back(pick.id);
      }
    }
  }
  for (int64 id : gone) Withdraw(id);
}

// The window cancels the request when it is still the one it serves; its cancel comes back
// here like any other and finds the call already answered.
void DatePickerService::Withdraw(int64 id)
{
  BMessage withdraw(kMsgWithdrawRequest);
  withdraw.AddPointer("_itor", AsItor(id));
  fWindow.SendMessage(&withdraw, static_cast<BHandler*>(nullptr), 0);
}

void DatePickerService::MessageReceived(BMessage* message)
{
  switch (message->what) {
    case kMsgDateRequest:
      Answered(message);
      break;
    case kMsgPanelBroadcast:
      Broadcast(message);
      break;
    case kMsgOtherRequest: {
      // Marks the newest entry, since older ones have already been displaced by later calls. The
      // mark changes only the reason given when the cancel arrives.
      std::lock_guard<std::mutex> guard(fLock);
      if (!fQueue.empty())
        fQueue.back().takenOver = true;
      break;
    }
    default:
      BLooper::MessageReceived(message);
      break;
  }
}

// Relies on the window sending one reply for each request, in order: TakeRequest cancels the old
// request before it takes the new one. With calls A and B queued, the cancel for A arrives while B
// waits, and A is told that a newer request took over.
void DatePickerService::Answered(BMessage* answer)
{
  Pick pick;
  bool newerWaits = false;
  {
    std::lock_guard<std::mutex> guard(fLock);
    if (fQueue.empty())
      return;  // stopped meanwhile
    pick = fQueue.front();
    fQueue.pop_front();
    newerWaits = !fQueue.empty();
    fBus.CancelTimer(pick.timer);
  }
  void* itor = nullptr;
  // An answer without a kind counts as a normal one.
  int32 kind = answer->GetInt32(">stype", kAnswerSend);
  if (kind == kAnswerCancel) {
    // A pointer that does not match is only logged; the front call is still the one that fails.
    if (answer->FindPointer("_resetPtr", &itor) == B_OK && itor != AsItor(pick.id))
      fprintf(stderr, "Calvoria: a cancel for request %p while %lld waited\n", itor,
              static_cast<long long>(pick.id));
    const char* why = pick.takenOver ? "cancelled: another program's request took over"
                      : newerWaits   ? "cancelled: a newer request took over"
                                     : "cancelled in Calvoria: Cancel was pressed, or Calvoria quit";
    pick.call->Fail(kCancelled, why);
    return;
  }
  int64 seconds = answer->GetInt64(">time", 0);
  pick.call->Return({bus::BusValue::Int64(seconds),
                     bus::BusValue::String(FormatIsoDateTime(seconds, pick.timeOnly)),
                     bus::BusValue::String(ClipboardTextOf(seconds))});
}

void DatePickerService::Broadcast(BMessage* answer)
{
  int64 seconds = answer->GetInt64(">time", 0);
  fBus.EmitSignal("DateBroadcast",
                  {bus::BusValue::Int64(seconds), bus::BusValue::String(FormatIsoDateTime(seconds, false))});
}
