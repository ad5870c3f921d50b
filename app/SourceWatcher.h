#pragma once

#include <Messenger.h>
#include <SupportDefs.h>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Watches the files and folders the mark days come from with inotify, on a thread of its own,
// and posts one message to a target when they changed: a burst of changes (an editor's
// save, a sync writing many files) gives one message, half a second after it went quiet and
// at most one and a half seconds after it began. A file replaced by a rename, and a folder
// that vanishes and comes back, are followed through the folders above them. When every
// change of the burst was to files inside watched folders, the message names them as
// "changed" strings, so that the target can read those alone; otherwise it names none.
class SourceWatcher {
 public:
  static constexpr int kQuietMs = 500;
  static constexpr int kLongestWaitMs = 1500;
  // Files named in one message at most; a burst of more names none.
  static constexpr size_t kMostNamed = 256;

  SourceWatcher(const BMessenger& target, uint32 what);
  // Stops the thread; no message is posted afterwards.
  ~SourceWatcher();

  // The files and folders to watch, in place of the earlier ones; any thread. They are
  // watched when the call returns.
  void Watch(const std::vector<std::string>& paths);
  // Whether inotify could be used; without it nothing is watched.
  bool IsWatching() const { return fInotify >= 0; }

  SourceWatcher(const SourceWatcher&) = delete;
  SourceWatcher& operator=(const SourceWatcher&) = delete;

 private:
  // What a watched folder is watched for: every entry of a watched folder, or only the
  // named entries of a folder above a watched path.
  struct Interest {
    std::string folder;
    bool everything = false;
    std::set<std::string> names;
  };

  void Run();
  // Both under fLock.
  void Rewatch();
  // Reads the waiting events; true when one concerns a watched path.
  bool ReadEvents();
  // The message of a burst that went quiet.
  void Post();
  void AddInterest(const std::string& folder, const std::string& name,
                   std::map<std::string, Interest>* wanted);

  BMessenger fTarget;
  uint32 fWhat;
  int fInotify = -1;
  int fWake = -1;
  std::thread fThread;
  std::mutex fLock;
  std::vector<std::string> fPaths;   // under fLock
  bool fPathsChanged = false;        // under fLock
  bool fQuit = false;                // under fLock
  std::map<int, Interest> fWatches;  // the thread's own
  std::set<std::string> fChanged;    // the thread's own: the files of the burst
  bool fAllChanged = false;          // the thread's own: a change no file names
};
