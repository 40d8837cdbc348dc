#include "stage_threads.h"

#include <utility>

namespace sondrel::render {

StageThreads::StageThreads() {
  try {
    for (size_t t = 0; t < threads_.size(); ++t) threads_[t] = std::thread([this, t] { serve(t); });
  } catch (...) {
    // A thread that could not be started: the one that was is ended before the error
    // leaves, as a thread must not be running when it is destroyed.
    stop();
    throw;
  }
}

StageThreads::~StageThreads() { stop(); }

void StageThreads::stop() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  taskReady_.notify_all();
  for (auto& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

void StageThreads::Start(std::function<void()> first, std::function<void()> second) {
  {
    std::lock_guard lock(mutex_);
    tasks_[0] = std::move(first);
    tasks_[1] = std::move(second);
    busy_ = {true, true};
  }
  taskReady_.notify_all();
}

void StageThreads::Wait() {
  std::unique_lock lock(mutex_);
  taskDone_.wait(lock, [&] { return !busy_[0] && !busy_[1]; });
}

void StageThreads::serve(size_t which) {
  std::unique_lock lock(mutex_);
  for (;;) {
    taskReady_.wait(lock, [&] { return quit_ || tasks_[which]; });
    if (quit_) return;
    {
      const std::function<void()> task = std::move(tasks_[which]);
      tasks_[which] = nullptr;
      lock.unlock();
      task();
    }
    lock.lock();
    busy_[which] = false;
    taskDone_.notify_all();
  }
}

}  // namespace sondrel::render
