/*
 * Keeps two messages for a clipboard: fCommitted, the content in force, and fData, the working
 * copy. fFresh tells whether fData is valid under the present lock: Lock() clears it, Data() fills
 * the copy through Refresh(), and Clear() sets it on an empty copy. Commit() copies fData back
 * and, for the system clipboard, passes its text to the desktop.
 */
#include <Clipboard.h>
#include <TypeConstants.h>

#include "app/DesktopClipboard.h"

namespace {

const char* kSystemName = "system";
const char* kTextField = "text/plain";

BClipboard sSystemClipboard(kSystemName);

bool text_of(const BMessage& data, std::string* text)
{
  const void* bytes = nullptr;
  ssize_t size = 0;
  if (data.FindData(kTextField, B_MIME_TYPE, &bytes, &size) != B_OK)
    return false;
  text->assign(static_cast<const char*>(bytes), static_cast<size_t>(size));
  return true;
}

}  // namespace

BClipboard* be_clipboard = &sSystemClipboard;

BClipboard::BClipboard(const char* name, bool /*transient*/)
    : fName(name != nullptr ? name : ""), fLock("clipboard")
{
}

BClipboard::~BClipboard() = default;

bool BClipboard::IsSystem() const
{
  return fName == kSystemName;
}

bool BClipboard::Lock()
{
  if (!fLock.Lock())
    return false;
  // Only the outermost lock starts afresh; a nested one must keep changes made but not yet
  // committed.
  if (fLock.CountLocks() == 1)
    fFresh = false;
  return true;
}

void BClipboard::Unlock()
{
  if (fLock.IsLocked())
    fLock.Unlock();
}

bool BClipboard::IsLocked() const
{
  return fLock.IsLocked();
}

// Another program may have put text on the desktop clipboard since: then that text is the
// clipboard's content, and whatever this program committed before is gone.
void BClipboard::PickUpDesktopText() const
{
  std::string text;
  // Unchanged text means the committed message is still current, so its fields other than the text
  // survive.
  if (BPrivate::desktop_clipboard().GetText(&text) != B_OK || text == fDesktopText)
    return;
  fDesktopText = text;
  fCommitted.MakeEmpty();
  if (!text.empty())
    fCommitted.AddData(kTextField, B_MIME_TYPE, text.data(), static_cast<ssize_t>(text.size()));
}

void BClipboard::Refresh() const
{
  if (fFresh)
    return;
  if (IsSystem())
    PickUpDesktopText();
  fData = fCommitted;
  fFresh = true;
}

status_t BClipboard::Clear()
{
  if (!IsLocked())
    return B_NOT_ALLOWED;
  fFresh = true;
  return fData.MakeEmpty();
}

status_t BClipboard::Commit()
{
  if (!IsLocked())
    return B_NOT_ALLOWED;
  if (!fFresh)
    return B_OK;  // nothing was changed under this lock
  fCommitted = fData;
  if (!IsSystem())
    return B_OK;
  std::string text;
  // Data without a text field leaves text empty, and the desktop is then given the empty text.
  text_of(fCommitted, &text);
  status_t status = BPrivate::desktop_clipboard().SetText(text);
  if (status == B_OK)
    fDesktopText = text;
  return status;
}

status_t BClipboard::Revert()
{
  if (!IsLocked())
    return B_NOT_ALLOWED;
  fFresh = false;
  return B_OK;
}

BMessage* BClipboard::Data() const
{
  if (!IsLocked())
    return nullptr;
  Refresh();
  return &fData;
}
