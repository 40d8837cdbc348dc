#include "bridge/editor/uitimer/timer_table.h"

#include <atomic>
#include <charconv>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/diagnostics.h"
#include "bridge/editor/handle_table.h"
#include "bridge/editor/uitimer/uitimer.h"
#include "bridge/support/guard.h"

namespace zarnek::uitimer {

namespace {

using TimerTable = bridge::HandleTable<std::function<void()>>;

// Published once by start-up and never destroyed, so a late firing never
// reaches a destroyed table.
constinit std::atomic<TimerTable*> table{nullptr};

TimerTable& requireTable() {
  TimerTable* t = table.load(std::memory_order_acquire);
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

void logTickFailure() noexcept {
  try {
    std::string description = bridge::DescribeCurrentException();
    base::WriteToStderr(localTimestamp() + "uitimer: panic in tick: " + description + "\n");
  } catch (...) {
    base::WriteToStderr("uitimer: panic in tick\n");
  }
}

}  // namespace

void CreateTimerTable() {
  if (table.load(std::memory_order_acquire) == nullptr) {
    table.store(new TimerTable, std::memory_order_release);
  }
}

std::uint64_t AddTick(std::function<void()> callback) {
  TimerTable& t = requireTable();
  return t.Insert(std::make_shared<std::function<void()>>(std::move(callback)));
}

void RemoveTick(std::uint64_t id) { requireTable().Erase(id); }

void RunTick(std::uint64_t id) noexcept {
  try {
    // The table hands out its share, so the callback runs outside its lock
    // and may start or stop timers, this one included.
    std::shared_ptr<std::function<void()>> callback = requireTable().Find(id);
    if (callback != nullptr) (*callback)();
  } catch (...) {
    logTickFailure();
  }
}

}  // namespace zarnek::uitimer
