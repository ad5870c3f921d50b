/*
 * Turns inotify events on a set of absolute paths into delayed messages to a BMessenger. Watch()
 * stores the paths and Rewatch() makes kernel watches of them; the thread in Run() sleeps in poll,
 * lets ReadEvents() sort what arrived into fChanged or fAllChanged, renews the watches and ends
 * the burst with Post(). fLock covers the paths, the watches and the quit flag, which callers and
 * the thread share, while the burst's own state is touched by the thread alone.
 */
#include "SourceWatcher.h"

#include <Message.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace {

// What happens to a file inside a watched folder.
constexpr uint32_t kFileEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB;

// IN_ONLYDIR makes the kernel refuse a path that is not a folder; the SELF events report the
// watched folder itself going away and carry no entry name.
constexpr uint32_t kMask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE |
                           IN_DELETE_SELF | IN_MOVE_SELF | IN_ATTRIB | IN_ONLYDIR;

using Clock = std::chrono::steady_clock;

bool IsFolder(const std::string& path)
{
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ParentOf(const std::string& path)
{
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

SourceWatcher::SourceWatcher(const BMessenger& target, uint32 what) : fTarget(target), fWhat(what)
{
  fInotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  fWake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (fInotify < 0 || fWake < 0) {
    fprintf(stderr,
            "Calvoria: cannot watch the mark-day sources (inotify unavailable); use \"Reload MarkDays\"\n");
    if (fInotify >= 0)
      close(fInotify);
    // Marks the watcher as off for IsWatching(), Watch() and the destructor, which still closes an
    // fWake that did open.
    fInotify = -1;
    return;
  }
  // Started last, as Run() reads both descriptors without a lock.
  fThread = std::thread([this] { Run(); });
}

SourceWatcher::~SourceWatcher()
{
  if (fThread.joinable()) {
    {
      std::lock_guard<std::mutex> guard(fLock);
      fQuit = true;
    }
    uint64_t one = 1;
    if (write(fWake, &one, sizeof(one)) < 0)
      perror("SourceWatcher");
    fThread.join();
  }
  if (fInotify >= 0)
    close(fInotify);
  if (fWake >= 0)
    close(fWake);
}

void SourceWatcher::Watch(const std::vector<std::string>& paths)
{
  if (fInotify < 0)
    return;
  // Watched before returning: a change made after this call is seen.
  std::lock_guard<std::mutex> guard(fLock);
  fPaths = paths;
  Rewatch();
}

void SourceWatcher::AddInterest(const std::string& folder, const std::string& name,
                                std::map<std::string, Interest>* wanted)
{
  // The nearest folder that exists, watched for the name leading down to the path.
  std::string below = folder;
  std::string step = name;
  // For /a/b/c.txt with only /a present, the loop climbs from /a/b to /a and leaves step at "b";
  // once b is created, its event leads to a Rewatch() that moves down to /a/b.
  while (!IsFolder(below) && below != "/" && below != ".") {
    step = NameOf(below);
    below = ParentOf(below);
  }
  (*wanted)[below].names.insert(step);
}

void SourceWatcher::Rewatch()
{
  const std::vector<std::string>& paths = fPaths;
  std::map<std::string, Interest> wanted;
  for (const std::string& path : paths) {
    if (path.empty() || path[0] != '/')
      continue;
    if (IsFolder(path))
      wanted[path].everything = true;
    // An existing folder is watched from its parent too, so that its removal and return are
    // noticed; "/" has no parent.
    if (path != "/")
      AddInterest(ParentOf(path), NameOf(path), &wanted);
  }
  // New watches first, then the ones no longer wanted: no moment without a watch.
  std::map<int, Interest> watches;
  for (const auto& [folder, interest] : wanted) {
    int wd = inotify_add_watch(fInotify, folder.c_str(), kMask);
    if (wd < 0)
      continue;
    // Two paths to one folder, as through a symlink, get the same descriptor, so their interests
    // are joined.
    Interest& merged = watches[wd];
    merged.folder = folder;
    merged.everything = merged.everything || interest.everything;
    merged.names.insert(interest.names.begin(), interest.names.end());
  }
  for (const auto& [wd, interest] : fWatches) {
    if (watches.count(wd) == 0)
      inotify_rm_watch(fInotify, wd);
  }
  fWatches = std::move(watches);
}

bool SourceWatcher::ReadEvents()
{
  alignas(struct inotify_event) char buffer[16384];
  bool relevant = false;
  while (true) {
    ssize_t got = read(fInotify, buffer, sizeof(buffer));
    if (got <= 0)
      break;
    for (char* at = buffer; at < buffer + got;) {
      const struct inotify_event* event = reinterpret_cast<const struct inotify_event*>(at);
      at += sizeof(struct inotify_event) + event->len;
      // Events were lost and this one belongs to no watch, so it is handled before the lookup, and
      // the burst can name no files.
      if (event->mask & IN_Q_OVERFLOW) {
        relevant = true;
        fAllChanged = true;
        continue;
      }
      auto watch = fWatches.find(event->wd);
      if (watch == fWatches.end())
        continue;
      const Interest& interest = watch->second;
      std::string name = event->len > 0 ? event->name : "";
      bool named = !name.empty() && interest.names.count(name) != 0;
      if (!interest.everything && !named && !(event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)))
        continue;
      relevant = true;
      bool file = !name.empty() && !(event->mask & IN_ISDIR) && (event->mask & kFileEvents);
      // An entry that is a watched path itself, a subfolder or an event without a name makes the
      // whole burst unnamed; only other files in a watched folder are collected, once each.
      if (interest.everything && !named && file)
        fChanged.insert(interest.folder + "/" + name);
      else
        fAllChanged = true;
    }
  }
  return relevant;
}

void SourceWatcher::Run()
{
  bool pending = false;
  Clock::time_point first;
  Clock::time_point last;
  while (true) {
    int timeout = -1;
    if (pending) {
      auto now = Clock::now();
      auto quietLeft = std::chrono::milliseconds(kQuietMs) - (now - last);
      auto longestLeft = std::chrono::milliseconds(kLongestWaitMs) - (now - first);
      // The nearer deadline wins: with changes at 0, 400, 800 and 1200 ms, quiet would come at
      // 1700, so the burst is posted at about 1500.
      auto left = std::min(quietLeft, longestLeft);
      timeout = std::max<int>(
          0, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
    }
    struct pollfd fds[2] = {{fInotify, POLLIN, 0}, {fWake, POLLIN, 0}};
    int ready = poll(fds, 2, timeout);
    if (ready < 0 && errno != EINTR)
      break;
    if (fds[1].revents & POLLIN) {
      std::lock_guard<std::mutex> guard(fLock);
      // Leaves without Post(), so a burst still pending is dropped.
      if (fQuit)
        return;
    }
    if (fds[0].revents & POLLIN) {
      std::lock_guard<std::mutex> guard(fLock);
      if (ReadEvents()) {
        // A folder made, removed or renamed changes what can be watched.
        Rewatch();
        last = Clock::now();
        if (!pending)
          first = last;
        pending = true;
      }
    }
    if (pending) {
      auto now = Clock::now();
      if (now - last >= std::chrono::milliseconds(kQuietMs) ||
          now - first >= std::chrono::milliseconds(kLongestWaitMs)) {
        pending = false;
        Post();
      }
    }
  }
}

// Called without fLock, so sending does not hold up Watch(). Clearing both members starts the next
// burst empty.
void SourceWatcher::Post()
{
  BMessage message(fWhat);
  if (!fAllChanged && fChanged.size() <= kMostNamed) {
    for (const std::string& path : fChanged) message.AddString("changed", path.c_str());
  }
  fChanged.clear();
  fAllChanged = false;
  fTarget.SendMessage(&message);
}
