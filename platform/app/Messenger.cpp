/*
 * Builds messengers from handlers, loopers or signatures, and checks, locks and sends to the
 * targets they stand for. A messenger holds a team, two tokens and a bus address; IsValid and
 * Deliver test whether the target is local and then turn to this process's TokenSpace or to the
 * remote transport. The SendMessage overloads narrow down to Deliver, which sends a copy carrying
 * the return address. The waiting overload adds a ReplyPort, names it as the reply target and
 * blocks on it.
 */
#include <Application.h>
#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <strings.h>

#include <tuple>

#include "app/LooperQueue.h"
#include "app/MessagePrivate.h"
#include "app/RemoteTransport.h"
#include "app/TokenSpace.h"

using BPrivate::TokenSpace;

// The handler must already belong to a looper, and to the given one if both are passed. On failure
// fAddress keeps its defaults, whose team of -1 makes IsValid and Deliver refuse it.
BMessenger::BMessenger(const BHandler* handler, const BLooper* looper, status_t* result)
{
  status_t status = B_OK;
  if (handler != nullptr) {
    const BLooper* owner = handler->Looper();
    if (owner == nullptr || (looper != nullptr && looper != owner))
      status = B_MISMATCHED_VALUES;
    else
      fAddress = {current_team(), owner->Token(), handler->Token(), ""};
  } else if (looper != nullptr) {
    fAddress = {current_team(), looper->Token(), B_PREFERRED_TOKEN, ""};
  } else {
    status = B_BAD_VALUE;
  }
  if (result)
    *result = status;
}

BMessenger::BMessenger(const char* signature, team_id team, status_t* result)
{
  status_t status = B_BAD_VALUE;
  if (signature != nullptr && signature[0] != '\0') {
    // Our own signature matches regardless of case and needs no transport. A negative team accepts
    // any instance, so both -1 and our own team id lead here.
    if (be_app != nullptr && strcasecmp(signature, be_app->Signature()) == 0 &&
        (team < 0 || team == current_team())) {
      *this = be_app_messenger;
      status = B_OK;
    } else {
      status = BPrivate::remote_transport()->MessengerFor(signature, team, this);
    }
  }
  // The transport gets this object to fill in, so a failure wipes whatever it may have written.
  if (status != B_OK)
    fAddress = BPrivate::messenger_address();
  if (result)
    *result = status;
}

BMessenger::BMessenger(const BPrivate::messenger_address& address) : fAddress(address) {}

bool BMessenger::IsTargetLocal() const
{
  return fAddress.team == current_team() && fAddress.bus.IsEmpty();
}

bool BMessenger::IsValid() const
{
  if (fAddress.team < 0)
    return false;
  if (IsTargetLocal())
    return TokenSpace::Default().Check(fAddress.looper, fAddress.handler) == B_OK;
  return BPrivate::remote_transport()->IsTargetValid(*this);
}

BHandler* BMessenger::Target(BLooper** looper) const
{
  BLooper* owner = nullptr;
  BHandler* handler = nullptr;
  if (IsTargetLocal() && TokenSpace::Default().Check(fAddress.looper, fAddress.handler) == B_OK) {
    owner = TokenSpace::Default().LooperFor(fAddress.looper);
    bool gone = false;
    handler = TokenSpace::Default().HandlerFor(fAddress.looper, fAddress.handler, &gone);
    // A null handler that is not gone means the address named the looper's preferred handler, so
    // the looper is asked for it now rather than when the messenger was made.
    if (handler == nullptr && !gone && owner != nullptr)
      handler = owner->PreferredHandler();
  }
  if (looper)
    *looper = owner;
  return handler;
}

bool BMessenger::LockTarget() const
{
  return LockTargetWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t BMessenger::LockTargetWithTimeout(bigtime_t timeout) const
{
  if (!IsTargetLocal())
    return B_BAD_VALUE;
  // The lock outlives its looper, so waiting on it is safe even while the looper goes away;
  // once held, the looper cannot be deleted under us, but it may have gone before.
  std::shared_ptr<BLocker> lock = TokenSpace::Default().LockOf(fAddress.looper);
  if (lock == nullptr)
    return B_BAD_PORT_ID;
  status_t status = lock->LockWithTimeout(timeout);
  if (status != B_OK)
    return status;
  // ClearLooper drops the lock from the token's entry, so a second look that finds another lock or
  // none shows that the looper went away while we waited.
  if (TokenSpace::Default().LockOf(fAddress.looper) != lock) {
    lock->Unlock();
    return B_BAD_PORT_ID;
  }
  return B_OK;
}

status_t BMessenger::SendMessage(uint32 command, BHandler* replyTo) const
{
  BMessage message(command);
  return SendMessage(&message, replyTo);
}

status_t BMessenger::SendMessage(BMessage* message, BHandler* replyTo, bigtime_t timeout) const
{
  // A default messenger has team -1, which the next overload replaces by the application. A
  // replyTo handler without a looper ends up there too.
  BMessenger replyMessenger;
  if (replyTo != nullptr)
    replyMessenger = BMessenger(replyTo);
  return SendMessage(message, replyMessenger, timeout);
}

status_t BMessenger::SendMessage(BMessage* message, BMessenger replyTo, bigtime_t timeout) const
{
  if (message == nullptr)
    return B_BAD_VALUE;
  // Without a reply target, answers go to the application.
  if (replyTo.Team() < 0 && be_app != nullptr)
    replyTo = be_app_messenger;
  return Deliver(message, replyTo, timeout, false);
}

status_t BMessenger::SendMessage(uint32 command, BMessage* reply) const
{
  BMessage message(command);
  return SendMessage(&message, reply);
}

status_t BMessenger::SendMessage(BMessage* message, BMessage* reply, bigtime_t deliveryTimeout,
                                 bigtime_t replyTimeout) const
{
  if (message == nullptr || reply == nullptr)
    return B_BAD_VALUE;
  // The looper's own thread cannot wait here and dispatch the message at the same time, so it
  // would block on itself.
  if (IsTargetLocal() && TokenSpace::Default().ThreadOf(fAddress.looper) == find_thread(nullptr))
    return B_WOULD_BLOCK;
  BPrivate::ReplyPort port;
  // The port's token takes the place of a looper token, so the answer travels through
  // TokenSpace::Post like any other message.
  BMessenger replyTo(BPrivate::messenger_address{current_team(), port.Token(), B_NULL_TOKEN, ""});
  status_t status = Deliver(message, replyTo, deliveryTimeout, true);
  if (status != B_OK)
    return status;
  BMessage* answer = port.Wait(replyTimeout);
  if (answer == nullptr) {
    reply->MakeEmpty();
    reply->what = B_NO_REPLY;
    return B_TIMED_OUT;
  }
  *reply = *answer;
  BMessageAccess::TakeDelivery(answer, reply);
  delete answer;
  return B_OK;
}

status_t BMessenger::Deliver(BMessage* message, const BMessenger& replyTo, bigtime_t timeout,
                             bool sourceWaiting) const
{
  if (fAddress.team < 0)
    return B_BAD_PORT_ID;
  if (!IsTargetLocal()) {
    BMessage copy(*message);
    BMessageAccess::SetReturnAddress(&copy, replyTo, sourceWaiting);
    return BPrivate::remote_transport()->Deliver(*this, copy, replyTo, timeout);
  }
  // Post takes ownership whatever its result, so this copy lives on the heap and is not deleted
  // here. The caller keeps its own message.
  BMessage* copy = new BMessage(*message);
  BMessageAccess::SetReturnAddress(copy, replyTo, sourceWaiting);
  return TokenSpace::Default().Post(fAddress.looper, fAddress.handler, copy);
}

bool BMessenger::operator==(const BMessenger& other) const
{
  return fAddress.team == other.fAddress.team && fAddress.looper == other.fAddress.looper &&
         fAddress.handler == other.fAddress.handler && fAddress.bus == other.fAddress.bus;
}

bool BMessenger::operator<(const BMessenger& other) const
{
  // Compares team, looper, handler and bus in that order, the same fields as operator==, so two
  // messengers that are equal never sort before each other.
  const auto& a = fAddress;
  const auto& b = other.fAddress;
  return std::tie(a.team, a.looper, a.handler, a.bus.Std()) <
         std::tie(b.team, b.looper, b.handler, b.bus.Std());
}
