#pragma once

// Internal to the display: the work other threads hand a screen backend's display thread, the
// one thread that calls its connection to the screen. Header-only, so that a backend loaded as
// a module carries its own.

#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

class DisplayTasks {
 public:
  // `wake` makes the display thread look at its tasks soon, also when it sleeps.
  explicit DisplayTasks(std::function<void()> wake) : fWake(std::move(wake)) {}

  // Called by the display thread before anyone may hand it work.
  void SetDisplayThread() { fDisplayThread = std::this_thread::get_id(); }
  bool OnDisplayThread() const { return std::this_thread::get_id() == fDisplayThread; }

  void Post(std::function<void()> task)
  {
    {
      std::lock_guard<std::mutex> lock(fLock);
      fTasks.push_back(std::move(task));
    }
    fWake();
  }

  // Runs the task on the display thread and waits for it; at once when called there.
  void RunSync(const std::function<void()>& task)
  {
    if (OnDisplayThread()) {
      task();
      return;
    }
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    Post([&task, &done] {
      task();
      done.set_value();
    });
    finished.wait();
  }

  // The display thread: runs what was handed over, in order, the tasks posted meanwhile too.
  void RunAll()
  {
    for (;;) {
      std::function<void()> task;
      {
        std::lock_guard<std::mutex> lock(fLock);
        if (fTasks.empty())
          return;
        task = std::move(fTasks.front());
        fTasks.pop_front();
      }
      task();
    }
  }

 private:
  std::function<void()> fWake;
  std::thread::id fDisplayThread;
  std::mutex fLock;
  std::deque<std::function<void()>> fTasks;
};
