#include "bridge/editor/uitimer/uitimer.h"

#include <atomic>
#include <charconv>
#include <ctime>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "base/diagnostics.h"
#include "bridge/editor/uitimer/timer_table.h"
#include "bridge/support/guard.h"

namespace zarnek::uitimer {

namespace {

struct timerTable {
  std::mutex mu;
  std::uint64_t nextID = 0;  // the last ID handed out
  std::unordered_map<std::uint64_t, std::function<void()>> ticks;
};

// Published once by start-up and never destroyed, so a late firing never
// reaches a destroyed table.
constinit std::atomic<timerTable*> table{nullptr};

timerTable& requireTable() {
  timerTable* t = table.load(std::memory_order_acquire);
  if (t == nullptr) throw std::logic_error("uitimer: timer table not created");
  return *t;
}

void appendTwoDigits(std::string& out, int value) {
  out.push_back(static_cast<char>('0' + value / 10 % 10));
  out.push_back(static_cast<char>('0' + value % 10));
}

// "YYYY/MM/DD hh:mm:ss " in local time, without the C locale.
std::string localTimestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return {};
  char year[12];
  std::string out(year, std::to_chars(year, year + sizeof year, local.tm_year + 1900).ptr);
  out.push_back('/');
  appendTwoDigits(out, local.tm_mon + 1);
  out.push_back('/');
  appendTwoDigits(out, local.tm_mday);
  out.push_back(' ');
  appendTwoDigits(out, local.tm_hour);
  out.push_back(':');
  appendTwoDigits(out, local.tm_min);
  out.push_back(':');
  appendTwoDigits(out, local.tm_sec);
  out.push_back(' ');
  return out;
}

void logTickPanic() noexcept {
  try {
    std::string description = bridge::describeCurrentException();
    base::WriteToStderr(localTimestamp() + "uitimer: panic in tick: " + description + "\n");
  } catch (...) {
    base::WriteToStderr("uitimer: panic in tick\n");
  }
}

}  // namespace

void CreateTimerTable() {
  if (table.load(std::memory_order_acquire) == nullptr) {
    table.store(new timerTable, std::memory_order_release);
  }
}

std::uint64_t addTick(std::function<void()> callback) {
  timerTable& t = requireTable();
  std::lock_guard lock(t.mu);
  std::uint64_t id = ++t.nextID;
  t.ticks.emplace(id, std::move(callback));
  return id;
}

void removeTick(std::uint64_t id) {
  timerTable& t = requireTable();
  std::function<void()> removed;
  {
    std::lock_guard lock(t.mu);
    auto it = t.ticks.find(id);
    if (it == t.ticks.end()) return;
    removed = std::move(it->second);
    t.ticks.erase(it);
  }
}

void runTick(std::uint64_t id) noexcept {
  try {
    timerTable& t = requireTable();
    std::function<void()> callback;
    {
      std::lock_guard lock(t.mu);
      auto it = t.ticks.find(id);
      if (it == t.ticks.end()) return;
      callback = it->second;
    }
    // Outside the lock, so the callback may start or stop timers.
    callback();
  } catch (...) {
    logTickPanic();
  }
}

base::Result<StopFunc> Start(std::int64_t nanoseconds, std::function<void()> callback) {
  if (nanoseconds <= 0 || !callback) {
    return base::Error::New("uitimer: invalid interval or callback");
  }
  return startSystemTimer(nanoseconds, std::move(callback));
}

}  // namespace zarnek::uitimer
