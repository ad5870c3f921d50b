#pragma once

#include <Messenger.h>

#include <functional>

class BHandler;
class BLooper;
class BMessage;

// Sends a model message to a target: the base of controls, menu items and alert replies.
// The invoker owns its model message; Invoke sends a copy.
class BInvoker {
 public:
  BInvoker();
  BInvoker(BMessage* message, const BHandler* handler, const BLooper* looper = nullptr);
  BInvoker(BMessage* message, BMessenger target);
  virtual ~BInvoker();

  virtual status_t SetMessage(BMessage* message);  // takes ownership; null clears it
  BMessage* Message() const { return fMessage; }
  uint32 Command() const;

  virtual status_t SetTarget(const BHandler* handler, const BLooper* looper = nullptr);
  virtual status_t SetTarget(BMessenger messenger);
  bool IsTargetLocal() const { return fMessenger.IsTargetLocal(); }
  BHandler* Target(BLooper** looper = nullptr) const;
  BMessenger Messenger() const { return fMessenger; }
  // True once a target was given; until then subclasses fall back to their window.
  bool HasExplicitTarget() const { return fTargetSet; }

  // Sends a copy of message (the model message when null) to the target.
  virtual status_t Invoke(BMessage* message = nullptr);

  BInvoker(const BInvoker&) = delete;
  BInvoker& operator=(const BInvoker&) = delete;

 protected:
  // Sends message as it is to target; used by subclasses that add fields and choose a fallback.
  status_t SendTo(const BMessenger& target, BMessage* message) const;
  // What a widget sends when invoked: a copy of message (the model message when null) with
  // "when", "source" and the widget's own fields (addFields), to the target set, or else to
  // fallback (B_BAD_HANDLER when there is none).
  status_t SendInvocation(BMessage* message, const void* source, const BHandler* fallback,
                          const std::function<void(BMessage*)>& addFields = nullptr) const;

 private:
  BMessage* fMessage = nullptr;
  BMessenger fMessenger;
  bool fTargetSet = false;
};
