// System-loop timers on macOS: CoreFoundation run-loop timers on the main run
// loop in the common modes, with an autorelease pool around every firing. The
// libraries are opened at run time, once per process; a failure to load is
// remembered and returned by every later start.
#include <dlfcn.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "bridge/editor/uitimer/system_timer.h"
#include "bridge/editor/uitimer/timer_table.h"

namespace zarnek::uitimer {

namespace {

// The CoreFoundation types this file needs, as the C interface passes them.
using CFTypeRef = const void*;
using CFRunLoopRef = void*;
using CFRunLoopTimerRef = void*;
using CFStringRef = const void*;
using CFAbsoluteTime = double;
using CFTimeInterval = double;
using CFOptionFlags = unsigned long;
using CFIndex = long;
using CFRunLoopTimerCallBack = void (*)(CFRunLoopTimerRef timer, void* info);

struct cfTimerContext {
  CFIndex version;
  void* info;
  const void* (*retain)(const void* info);
  void (*release)(const void* info);
  CFStringRef (*copyDescription)(const void* info);
};

struct systemLibraries {
  CFRunLoopTimerRef (*CFRunLoopTimerCreate)(const void* allocator, CFAbsoluteTime fireDate,
                                            CFTimeInterval interval, CFOptionFlags flags,
                                            CFIndex order, CFRunLoopTimerCallBack callout,
                                            cfTimerContext* context);
  CFAbsoluteTime (*CFAbsoluteTimeGetCurrent)();
  CFRunLoopRef (*CFRunLoopGetMain)();
  void (*CFRunLoopAddTimer)(CFRunLoopRef loop, CFRunLoopTimerRef timer, CFStringRef mode);
  void (*CFRunLoopTimerInvalidate)(CFRunLoopTimerRef timer);
  void (*CFRelease)(CFTypeRef object);
  void* (*objc_autoreleasePoolPush)();
  void (*objc_autoreleasePoolPop)(void* pool);
  CFStringRef commonModes;
};

constexpr char kCoreFoundation[] =
    "/System/Library/Frameworks/CoreFoundation.framework/CoreFoundation";
constexpr char kObjectiveC[] = "/usr/lib/libobjc.A.dylib";

constinit std::once_flag cfOnce;
systemLibraries cf{};
base::Error* cfErr = nullptr;  // set once under cfOnce; never freed

base::Error loaderError() {
  const char* text = dlerror();
  return base::Error::New(text != nullptr ? text : "dynamic loader failure");
}

template <class Fn>
void bind(void* library, const char* name, Fn& slot) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) throw std::string("missing function ") + name;
  slot = reinterpret_cast<Fn>(symbol);
}

base::Error load() {
  void* core = dlopen(kCoreFoundation, RTLD_NOW | RTLD_GLOBAL);
  if (core == nullptr) return loaderError();
  void* objc = dlopen(kObjectiveC, RTLD_NOW | RTLD_GLOBAL);
  if (objc == nullptr) return loaderError();
  try {
    bind(core, "CFRunLoopTimerCreate", cf.CFRunLoopTimerCreate);
    bind(core, "CFAbsoluteTimeGetCurrent", cf.CFAbsoluteTimeGetCurrent);
    bind(core, "CFRunLoopGetMain", cf.CFRunLoopGetMain);
    bind(core, "CFRunLoopAddTimer", cf.CFRunLoopAddTimer);
    bind(core, "CFRunLoopTimerInvalidate", cf.CFRunLoopTimerInvalidate);
    bind(core, "CFRelease", cf.CFRelease);
    bind(objc, "objc_autoreleasePoolPush", cf.objc_autoreleasePoolPush);
    bind(objc, "objc_autoreleasePoolPop", cf.objc_autoreleasePoolPop);
  } catch (const std::string& failure) {
    return base::Error::New("uitimer: loading CoreFoundation: " + failure);
  }
  auto* modes = static_cast<CFStringRef*>(dlsym(core, "kCFRunLoopCommonModes"));
  if (modes == nullptr) return loaderError();
  cf.commonModes = *modes;
  return {};
}

// The callout of every timer: `info` carries the timer's ID.
extern "C" void fire(CFRunLoopTimerRef, void* info) {
  void* pool = cf.objc_autoreleasePoolPush();
  runTick(reinterpret_cast<std::uintptr_t>(info));
  cf.objc_autoreleasePoolPop(pool);
}

}  // namespace

base::Result<StopFunc> startSystemTimer(std::int64_t nanoseconds, std::function<void()> callback) {
  std::call_once(cfOnce, [] {
    base::Error err = load();
    if (err) cfErr = new base::Error(std::move(err));
  });
  if (cfErr != nullptr) return *cfErr;

  std::uint64_t id = addTick(std::move(callback));
  cfTimerContext context{0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)), nullptr,
                         nullptr, nullptr};
  double seconds = static_cast<double>(nanoseconds / 1000000000) +
                   static_cast<double>(nanoseconds % 1000000000) / 1e9;
  CFRunLoopTimerRef timer = cf.CFRunLoopTimerCreate(
      nullptr, cf.CFAbsoluteTimeGetCurrent() + seconds, seconds, 0, 0, fire, &context);
  if (timer == nullptr) {
    removeTick(id);
    return base::Error::New("uitimer: CFRunLoopTimerCreate failed");
  }
  cf.CFRunLoopAddTimer(cf.CFRunLoopGetMain(), timer, cf.commonModes);
  // The ID leaves the table before the timer is invalidated, so a firing
  // already queued finds nothing.
  auto stopped = std::make_shared<std::once_flag>();
  return StopFunc([id, timer, stopped] {
    std::call_once(*stopped, [&] {
      removeTick(id);
      cf.CFRunLoopTimerInvalidate(timer);
      cf.CFRelease(timer);
    });
  });
}

}  // namespace zarnek::uitimer
