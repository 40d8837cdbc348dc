// Two threads kept for the reading and writing stages of one job's pipelines, run after
// run, so that a batch does not start (and give back the stacks of) two threads per file.
#pragma once

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace sondrel::render {

class StageThreads {
 public:
  StageThreads();
  StageThreads(const StageThreads&) = delete;
  StageThreads& operator=(const StageThreads&) = delete;
  // Ends both threads; no task may still be running (see Wait).
  ~StageThreads();

  // Runs `first` on one thread and `second` on the other and returns at once. Neither may
  // throw, and the last Start must have been waited for.
  void Start(std::function<void()> first, std::function<void()> second);
  // Returns once both tasks of the last Start have returned.
  void Wait();

 private:
  void serve(size_t which);
  void stop();

  std::mutex mutex_;
  std::condition_variable taskReady_, taskDone_;
  std::array<std::function<void()>, 2> tasks_;
  std::array<bool, 2> busy_{};
  bool quit_ = false;
  std::array<std::thread, 2> threads_;
};

}  // namespace sondrel::render
