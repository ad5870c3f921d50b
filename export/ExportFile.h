#pragma once

#include <String.h>
#include <SupportDefs.h>

// A file of the export, written under a temporary name beside its place and renamed onto it
// once complete: whatever stands at the place (a link another user planted, an old file) is
// replaced, never followed, and no reader sees half a file.
class ExportFile {
 public:
  explicit ExportFile(const char* path);
  ~ExportFile();  // an uncommitted temporary file is removed

  status_t InitCheck() const { return fStatus; }
  const char* TemporaryPath() const { return fTemporary.String(); }
  int Descriptor() const { return fFd; }
  // Closes the temporary file and renames it onto the path.
  status_t Commit();

  ExportFile(const ExportFile&) = delete;
  ExportFile& operator=(const ExportFile&) = delete;

 private:
  BString fPath;
  BString fTemporary;
  int fFd = -1;
  status_t fStatus;
};

// The folder pictures go to when the export folder cannot be written: $XDG_RUNTIME_DIR when it
// is set, else the user's own "Calvoria" cache folder (created with mode 0700). Never a folder
// other users can write. Empty when there is none.
BString ExportFallbackFolder();

// Tells the user that an export file could not be written: a trace on standard output and an
// alert with the path and the reason. The alert does not wait for its button.
void ReportExportFailure(const char* path, status_t reason);
