#pragma once

#include <Locker.h>
#include <Message.h>

#include <string>

// A clipboard: a data message shared by the code of this program, taken with Lock() and handed
// back with Unlock(). Changes become the clipboard's content only with Commit(). On the system
// clipboard (be_clipboard), committed "text/plain" data (B_MIME_TYPE) goes to the desktop
// clipboard through the display, and the first Data() of a lock picks up text that another
// program put there (a Clear() before it skips that: nothing of the old content is needed).
class BClipboard {
 public:
  explicit BClipboard(const char* name, bool transient = false);
  ~BClipboard();

  const char* Name() const { return fName.c_str(); }

  // Recursive and per thread: the thread holding the lock may take it again.
  bool Lock();
  void Unlock();
  bool IsLocked() const;  // by the calling thread

  // The following need the lock (B_NOT_ALLOWED without it).
  status_t Clear();
  status_t Commit();
  status_t Revert();       // back to the content last committed
  BMessage* Data() const;  // the working copy; null unless the calling thread holds the lock

  BClipboard(const BClipboard&) = delete;
  BClipboard& operator=(const BClipboard&) = delete;

 private:
  bool IsSystem() const;
  void PickUpDesktopText() const;
  void Refresh() const;

  std::string fName;
  BLocker fLock;
  // The working copy is filled from the committed content at its first use under each lock.
  mutable BMessage fData;
  mutable bool fFresh = false;
  mutable BMessage fCommitted;
  mutable std::string fDesktopText;  // the text last seen on or given to the desktop clipboard
};

extern BClipboard* be_clipboard;
