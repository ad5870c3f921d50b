/*
 * Creates a temporary file beside its target, lets the caller fill it and puts it in place with a
 * rename. The constructor leaves its outcome in fStatus, and a valid fFd means that the temporary
 * file still has to be committed or removed. The functions below the class choose a fallback
 * folder and report a failed export.
 */
#include "ExportFile.h"

#include <Alert.h>
#include <Errors.h>
#include <PathMapping.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

ExportFile::ExportFile(const char* path) : fPath(path), fStatus(B_NO_INIT)
{
  fTemporary = fPath;
  fTemporary << ".XXXXXX";
  // mkostemp overwrites the six X in place, so it needs a writable copy with the closing zero; the
  // real name is read back afterwards.
  std::vector<char> name(fTemporary.String(), fTemporary.String() + fTemporary.Length() + 1);
  fFd = mkostemp(name.data(), O_CLOEXEC);
  if (fFd < 0) {
    fStatus = status_from_errno(errno);
    return;
  }
  fTemporary = name.data();
  // A picture or page is for the browser and the file manager to read, like any other file.
  fchmod(fFd, 0644);
  fStatus = B_OK;
}

ExportFile::~ExportFile()
{
  if (fFd >= 0) {
    close(fFd);
    unlink(fTemporary.String());
  }
}

status_t ExportFile::Commit()
{
  if (fStatus != B_OK)
    return fStatus;
  int fd = fFd;
  // Giving up fFd first keeps the destructor from closing the descriptor twice and from unlinking
  // after the rename.
  fFd = -1;
  if (close(fd) != 0 || rename(fTemporary.String(), fPath.String()) != 0) {
    fStatus = status_from_errno(errno);
    unlink(fTemporary.String());
  }
  return fStatus;
}

namespace {

// A folder of the user's alone: a real folder (not a link), owned by the user, that nobody
// else may write into.
bool IsPrivateFolder(const char* path)
{
  struct stat info;
  return lstat(path, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

BString ExportFallbackFolder()
{
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/')
    return BString(runtime);
  std::string cache = platform::CacheFolder();
  mkdir(cache.c_str(), 0700);
  std::string folder = cache + "/Calvoria";
  mkdir(folder.c_str(), 0700);
  // The mkdir results are ignored because the folders may already exist; this check decides.
  if (!IsPrivateFolder(folder.c_str())) {
    printf("'%s' is no private folder; the picture is not written there\n", folder.c_str());
    return BString();
  }
  return BString(folder.c_str());
}

void ReportExportFailure(const char* path, status_t reason)
{
  printf("'%s' OpenError!\n", path);
  BString text;
  text.SetToFormat("The calendar could not be written to\n%s\n\n%s", path, status_string(reason));
  BAlert* alert = new (std::nothrow)
      BAlert("Calvoria", text.String(), "OK", nullptr, nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
  // Go with a null invoker returns at once, and the alert deletes itself when closed.
  if (alert != nullptr)
    alert->Go(nullptr);
}
