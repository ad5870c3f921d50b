#pragma once

#include <AppDefs.h>
#include <String.h>

class BLooper;
class BMessage;

// Receives messages in its looper's thread. Every handler has a token in the process-wide token
// table; messengers address it by that token, so a deleted handler is simply not found.
//
// Scripting: a message with specifiers is resolved by the looper before delivery, calling
// ResolveSpecifier on the target and then on each handler it returns, until a handler keeps the
// message (returns itself without popping) or answers it (returns null). A handler living in
// another looper gets the message forwarded there. BHandler itself answers, with B_GET_PROPERTY
// and a direct specifier: "Suites" (strings "suites"), "Messenger" (messenger "result") and
// "InternalName" (string "result").
class BHandler {
 public:
  explicit BHandler(const char* name = nullptr);
  virtual ~BHandler();

  // Default: hands the message to the next handler; at the end of the chain a message whose
  // sender waits for a reply, or a scripting message, is answered B_MESSAGE_NOT_UNDERSTOOD.
  virtual void MessageReceived(BMessage* message);

  BLooper* Looper() const { return fLooper; }
  void SetName(const char* name) { fName = name ? name : ""; }
  const char* Name() const { return fName.String(); }
  virtual void SetNextHandler(BHandler* handler) { fNextHandler = handler; }
  BHandler* NextHandler() const { return fNextHandler; }

  bool LockLooper();
  status_t LockLooperWithTimeout(bigtime_t timeout);
  void UnlockLooper();

  virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 what,
                                     const char* property);
  virtual status_t GetSupportedSuites(BMessage* data);

  int32 Token() const { return fToken; }

  BHandler(const BHandler&) = delete;
  BHandler& operator=(const BHandler&) = delete;

 protected:
  // Answers B_GET_PROPERTY of this class's own properties; true when it did.
  bool HandleScripting(BMessage* message);

 private:
  friend class BLooper;
  void SetLooper(BLooper* looper);

  BString fName;
  int32 fToken;
  BLooper* fLooper = nullptr;
  BHandler* fNextHandler = nullptr;
};
