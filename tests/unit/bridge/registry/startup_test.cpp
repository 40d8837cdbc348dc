#include "bridge/registry/startup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "bridge/registry/class_registry.h"
#include "capture_stderr.h"
#include "fake_plugin.h"

namespace zarnek::bridge {
namespace {

using test_support::CapturedStderr;
using test_support::Fake;

std::atomic<bool> release{false};
std::atomic<int> runs{0};

// Registers a class, waits to be released, then fails.
void slowFailingStartup() {
  ++runs;
  if (!RegisterClasses({Fake("startup.class")}).Ok()) return;
  AwaitModuleStartup();  // from inside the start-up: must not wait for itself
  while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  throw std::runtime_error("kernel table unavailable");
}

// Start-up runs once per process, so one test covers its whole life.
TEST(ModuleStartup, EntryPointsWaitAndAFailureLeavesNoClasses) {
  AwaitModuleStartup();  // none started yet: returns at once

  CapturedStderr captured;
  std::thread loader([] { RunModuleStartup(nullptr, slowFailingStartup); });
  while (runs.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  std::atomic<bool> waited{false};
  std::thread host([&] {
    AwaitModuleStartup();
    waited = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(waited.load());
  release = true;
  host.join();
  loader.join();
  EXPECT_TRUE(waited.load());

  EXPECT_EQ(captured.Take(), "zarnek: kernel table unavailable\n");
  EXPECT_EQ(BridgeCountClasses(), 0);

  RunModuleStartup(nullptr, slowFailingStartup);
  EXPECT_EQ(runs.load(), 1);
}

}  // namespace
}  // namespace zarnek::bridge
