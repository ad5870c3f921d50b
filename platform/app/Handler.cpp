/*
 * Gives each handler its token, its place in a looper and the default answers to scripting. The
 * token is registered at construction and follows the handler from looper to looper through
 * SetLooper(). An unhandled message travels along the next handlers, and the last one answers it
 * or reports that it was not understood.
 */
#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include <cstring>

#include "app/TokenSpace.h"

using BPrivate::TokenSpace;

BHandler::BHandler(const char* name) : fName(name ? name : ""), fToken(TokenSpace::Default().AddHandler(this))
{
}

BHandler::~BHandler()
{
  // A looper is its own fLooper and must not remove itself. For other handlers this comes before
  // the token is removed, because RemoveHandler() still updates the token's entry.
  if (fLooper != nullptr && fLooper != this)
    fLooper->RemoveHandler(this);
  TokenSpace::Default().Remove(fToken);
}

void BHandler::SetLooper(BLooper* looper)
{
  fLooper = looper;
  TokenSpace::Default().SetHandlerLooper(fToken, looper ? looper->Token() : -1);
}

void BHandler::MessageReceived(BMessage* message)
{
  if (fNextHandler != nullptr) {
    fNextHandler->MessageReceived(message);
    return;
  }
  if (HandleScripting(message))
    return;
  // A plain message that nobody waits for is dropped without an answer.
  if (message->IsSourceWaiting() || message->HasSpecifiers()) {
    BMessage reply(B_MESSAGE_NOT_UNDERSTOOD);
    reply.AddInt32("error", B_BAD_SCRIPT_SYNTAX);
    reply.AddString("message", "Didn't understand the message");
    message->SendReply(&reply);
  }
}

bool BHandler::HandleScripting(BMessage* message)
{
  int32 index, what;
  const char* property;
  if (message->what == B_GET_SUPPORTED_SUITES && !message->HasSpecifiers()) {
    BMessage reply(B_REPLY);
    // The call is virtual, so suites added by derived classes are in the reply.
    GetSupportedSuites(&reply);
    reply.AddInt32("error", B_OK);
    message->SendReply(&reply);
    return true;
  }
  if (message->what != B_GET_PROPERTY ||
      message->GetCurrentSpecifier(&index, nullptr, &what, &property) != B_OK || what != B_DIRECT_SPECIFIER)
    return false;
  BMessage reply(B_REPLY);
  if (strcmp(property, "Suites") == 0)
    GetSupportedSuites(&reply);
  else if (strcmp(property, "Messenger") == 0)
    reply.AddMessenger("result", BMessenger(this));
  else if (strcmp(property, "InternalName") == 0)
    reply.AddString("result", Name());
  else
    return false;
  reply.AddInt32("error", B_OK);
  message->SendReply(&reply);
  return true;
}

BHandler* BHandler::ResolveSpecifier(BMessage* message, int32 /*index*/, BMessage* /*specifier*/, int32 what,
                                     const char* property)
{
  // These names must match those HandleScripting() answers; a name missing here is refused before
  // it gets there.
  if (what == B_DIRECT_SPECIFIER && message->what == B_GET_PROPERTY &&
      (strcmp(property, "Suites") == 0 || strcmp(property, "Messenger") == 0 ||
       strcmp(property, "InternalName") == 0))
    return this;
  BMessage reply(B_MESSAGE_NOT_UNDERSTOOD);
  reply.AddInt32("error", B_BAD_SCRIPT_SYNTAX);
  reply.AddString("message", "Didn't understand the specifier(s)");
  message->SendReply(&reply);
  return nullptr;
}

status_t BHandler::GetSupportedSuites(BMessage* data)
{
  if (data == nullptr)
    return B_BAD_VALUE;
  return data->AddString("suites", "suite/vnd.Be-handler");
}

bool BHandler::LockLooper()
{
  return LockLooperWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t BHandler::LockLooperWithTimeout(bigtime_t timeout)
{
  BLooper* looper = fLooper;
  if (looper == nullptr)
    return B_BAD_VALUE;
  status_t status = BMessenger(nullptr, looper).LockTargetWithTimeout(timeout);
  // The handler may have moved to another looper while this thread waited. The lock obtained is
  // then the wrong one and is given back, so the caller holds a lock only on B_OK.
  if (status == B_OK && fLooper != looper) {
    looper->Unlock();
    return B_MISMATCHED_VALUES;
  }
  return status;
}

void BHandler::UnlockLooper()
{
  // This unlocks the looper of the moment; a caller that removes the handler while holding the
  // lock must unlock the old looper itself.
  if (fLooper != nullptr)
    fLooper->Unlock();
}
