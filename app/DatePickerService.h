#pragma once

#include <BusService.h>
#include <Looper.h>
#include <Messenger.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>

class BMessage;

// The typed date service on the session bus (org.calvoria.DatePicker1): a PickDate call becomes
// a date request that the window serves like any other, with this looper as its return address;
// the window's answer or cancel comes back here and becomes the call's reply. A broadcast of the
// panel becomes the DateBroadcast signal.
class DatePickerService : public BLooper {
 public:
  static constexpr const char* kBusName = "org.calvoria.Calvoria";
  static constexpr const char* kPath = "/org/calvoria/Calvoria";
  static constexpr const char* kInterface = "org.calvoria.DatePicker1";
  static constexpr const char* kCancelled = "org.calvoria.DatePicker1.Error.Cancelled";
  static constexpr const char* kTimedOut = "org.calvoria.DatePicker1.Error.TimedOut";
  // From the application: another program's request is on its way to the window.
  static constexpr uint32 kMsgOtherRequest = 'otRQ';

  explicit DatePickerService(const BMessenger& window);

  // Takes the bus name; without a session bus (or with the name taken) one line says why.
  void StartService();
  // What still waits is answered Cancelled; the name is let go.
  void StopService();

  void MessageReceived(BMessage* message) override;

 private:
  struct Pick {
    int64 id = 0;
    std::shared_ptr<bus::BusCall> call;
    bool timeOnly = false;
    int64 timer = 0;
    bool takenOver = false;  // another program's request came while this one was the newest
  };

  // These three run on the bus service's thread.
  void PickDate(const std::shared_ptr<bus::BusCall>& call);
  void TimeOut(int64 id);
  void CallerLeft(const std::string& uniqueName);

  void Withdraw(int64 id);
  void Answered(BMessage* answer);
  void Broadcast(BMessage* answer);

  bus::BusService fBus;
  BMessenger fWindow;
  std::mutex fLock;         // guards the queue: bus thread and this looper
  std::deque<Pick> fQueue;  // sent to the window, in order; each gets one answer or cancel
  int64 fNextId = 1;
};
