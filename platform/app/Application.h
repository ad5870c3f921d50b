#pragma once

#include <Looper.h>
#include <Messenger.h>

class BWindow;
struct app_info;

// The program's application object: a looper run by Run() on the calling thread (the main
// thread). Constructing it connects the program to the bus; a single-launch program whose
// signature is already running hands over to that instance and ends with status 0 (with the
// error-reporting constructor, *error becomes B_ALREADY_RUNNING and Run() returns at once).
// A program without a valid signature ("application/...") ends with status 1, or reports it.
//
// Scripting: "Window" by index or by name (the window's looper name, its title) resolves to that
// window; B_COUNT_PROPERTIES of "Window" answers the count in int32 "result"; B_GET_PROPERTY of
// "Name" answers the signature.
class BApplication : public BLooper {
 public:
  explicit BApplication(const char* signature);
  BApplication(const char* signature, status_t* error);
  // Our addition: the launch behaviour (B_SINGLE_LAUNCH ...) that a resource declares elsewhere.
  // The two constructors above launch B_MULTIPLE_LAUNCH.
  BApplication(const char* signature, uint32 launchFlags, status_t* error);
  ~BApplication() override;

  status_t InitCheck() const { return fInitStatus; }
  const char* Signature() const { return fSignature.String(); }
  status_t GetAppInfo(app_info* info) const;

  // Posts B_READY_TO_RUN, runs the loop until Quit(); returns this thread's id.
  thread_id Run() override;
  // Ends Run() after the current message (from any thread); the object is not deleted.
  void Quit() override;
  // Asks each window in turn, quitting those that agree; false as soon as one refuses.
  bool QuitRequested() override;

  virtual void ReadyToRun() {}
  virtual void ArgvReceived(int32 argc, char** argv);
  virtual void RefsReceived(BMessage* message);
  virtual void AboutRequested() {}
  virtual void Pulse() {}
  virtual void AppActivated(bool active);

  void DispatchMessage(BMessage* message, BHandler* handler) override;
  void MessageReceived(BMessage* message) override;
  BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 what,
                             const char* property) override;
  status_t GetSupportedSuites(BMessage* data) override;

  int32 CountWindows() const;
  BWindow* WindowAt(int32 index) const;

 private:
  void Init(const char* signature, uint32 launchFlags, status_t* error);
  BLooper* WindowLooperAt(int32 index) const;
  bool HandleAppScripting(BMessage* message);

  BString fSignature;
  status_t fInitStatus = B_NO_INIT;
  uint32 fLaunchFlags = B_MULTIPLE_LAUNCH;
};

extern BApplication* be_app;
extern BMessenger be_app_messenger;
