#include <Handler.h>
#include <Invoker.h>
#include <Looper.h>
#include <Message.h>
#include <OS.h>

BInvoker::BInvoker() = default;

BInvoker::BInvoker(BMessage* message, const BHandler* handler, const BLooper* looper) : fMessage(message)
{
  SetTarget(handler, looper);
}

BInvoker::BInvoker(BMessage* message, BMessenger target) : fMessage(message)
{
  SetTarget(target);
}

BInvoker::~BInvoker()
{
  delete fMessage;
}

status_t BInvoker::SetMessage(BMessage* message)
{
  if (message != fMessage) {
    delete fMessage;
    fMessage = message;
  }
  return B_OK;
}

uint32 BInvoker::Command() const
{
  return fMessage ? fMessage->what : 0;
}

status_t BInvoker::SetTarget(const BHandler* handler, const BLooper* looper)
{
  if (!handler && !looper) {
    fMessenger = BMessenger();
    fTargetSet = false;
    return B_OK;
  }
  status_t result = B_OK;
  fMessenger = BMessenger(handler, looper, &result);
  fTargetSet = true;
  return result;
}

status_t BInvoker::SetTarget(BMessenger messenger)
{
  fMessenger = messenger;
  fTargetSet = messenger.IsValid();
  return B_OK;
}

BHandler* BInvoker::Target(BLooper** looper) const
{
  return fMessenger.Target(looper);
}

status_t BInvoker::Invoke(BMessage* message)
{
  BMessage* model = message ? message : fMessage;
  if (!model)
    return B_BAD_VALUE;
  BMessage copy(*model);
  return SendTo(fMessenger, &copy);
}

status_t BInvoker::SendInvocation(BMessage* message, const void* source, const BHandler* fallback,
                                  const std::function<void(BMessage*)>& addFields) const
{
  BMessage* model = message ? message : Message();
  if (!model)
    return B_BAD_VALUE;
  BMessage copy(*model);
  copy.AddInt64("when", system_time());
  copy.AddPointer("source", source);
  if (addFields)
    addFields(&copy);
  if (HasExplicitTarget())
    return SendTo(Messenger(), &copy);
  if (!fallback)
    return B_BAD_HANDLER;
  return SendTo(BMessenger(fallback), &copy);
}

status_t BInvoker::SendTo(const BMessenger& target, BMessage* message) const
{
  if (!target.IsValid())
    return B_BAD_PORT_ID;
  return target.SendMessage(message);
}
