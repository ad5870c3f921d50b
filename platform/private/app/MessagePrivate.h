#pragma once

// Internal to the platform layer: the delivery state of a message, which only the loopers, the
// messengers and the bus transport set.

#include <Message.h>

struct BMessageAccess {
  // The return address and whether its sender blocks on the answer.
  static void SetReturnAddress(BMessage* message, const BMessenger& replyTo, bool sourceWaiting)
  {
    message->fReplyTo = replyTo;
    message->fSourceWaiting = sourceWaiting;
  }
  static void SetIsReply(BMessage* message, bool isReply) { message->fIsReply = isReply; }
  // Marks the copy a looper is about to receive: from now on it owes its waiting sender an
  // answer (B_NO_REPLY when deleted unanswered).
  static void MarkDelivered(BMessage* message, int32 handlerToken)
  {
    message->fDelivered = true;
    message->fReplied = false;
    message->fReplyRequired = message->fSourceWaiting;
    message->fTargetHandler = handlerToken;
  }
  static int32 TargetHandler(const BMessage* message) { return message->fTargetHandler; }
  // The duty to answer went to another copy (forwarded, or taken by a synchronous waiter).
  static void DropReplyDuty(BMessage* message) { message->fReplyRequired = false; }
  static void TakeDelivery(BMessage* from, BMessage* to)
  {
    to->fDelivered = from->fDelivered;
    to->fReplyRequired = from->fReplyRequired;
    from->fReplyRequired = false;
  }
};
