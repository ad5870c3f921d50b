#pragma once

#include <SupportDefs.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>

// Something on disk that can be asked for its stat data: entries and nodes.
class BStatable {
 public:
  virtual ~BStatable();
  virtual status_t GetStat(struct stat* st) const = 0;

  bool IsFile() const;
  bool IsDirectory() const;
  bool IsSymLink() const;
  status_t GetSize(off_t* size) const;
  status_t GetModificationTime(time_t* mtime) const;
  status_t GetPermissions(mode_t* permissions) const;
};
