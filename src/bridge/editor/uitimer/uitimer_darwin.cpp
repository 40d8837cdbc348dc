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

struct CFRunLoopTimerContext {
  CFIndex version;
  void* info;
  const void* (*retain)(const void* info);
  void (*release)(const void* info);
  CFStringRef (*copyDescription)(const void* info);
};

struct SystemLibraries {
  CFRunLoopTimerRef (*cfRunLoopTimerCreate)(const void* allocator, CFAbsoluteTime fireDate,
                                            CFTimeInterval interval, CFOptionFlags flags,
                                            CFIndex order, CFRunLoopTimerCallBack callout,
                                            CFRunLoopTimerContext* context);
  CFAbsoluteTime (*cfAbsoluteTimeGetCurrent)();
  CFRunLoopRef (*cfRunLoopGetMain)();
  void (*cfRunLoopAddTimer)(CFRunLoopRef loop, CFRunLoopTimerRef timer, CFStringRef mode);
  void (*cfRunLoopTimerInvalidate)(CFRunLoopTimerRef timer);
  void (*cfRelease)(CFTypeRef object);
  void* (*objcAutoreleasePoolPush)();
  void (*objcAutoreleasePoolPop)(void* pool);
  CFStringRef commonModes;
};

constexpr char kCoreFoundation[] =
    "/System/Library/Frameworks/CoreFoundation.framework/CoreFoundation";
constexpr char kObjectiveC[] = "/usr/lib/libobjc.A.dylib";

constinit std::once_flag cfOnce;
SystemLibraries cf{};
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
    bind(core, "CFRunLoopTimerCreate", cf.cfRunLoopTimerCreate);
    bind(core, "CFAbsoluteTimeGetCurrent", cf.cfAbsoluteTimeGetCurrent);
    bind(core, "CFRunLoopGetMain", cf.cfRunLoopGetMain);
    bind(core, "CFRunLoopAddTimer", cf.cfRunLoopAddTimer);
    bind(core, "CFRunLoopTimerInvalidate", cf.cfRunLoopTimerInvalidate);
    bind(core, "CFRelease", cf.cfRelease);
    bind(objc, "objc_autoreleasePoolPush", cf.objcAutoreleasePoolPush);
    bind(objc, "objc_autoreleasePoolPop", cf.objcAutoreleasePoolPop);
  } catch (const std::string& failure) {
    return base::Error::New("uitimer: loading CoreFoundation: " + failure);
  }
  auto* modes = static_cast<CFStringRef*>(dlsym(core, "kCFRunLoopCommonModes"));
  if (modes == nullptr) return loaderError();
  cf.commonModes = *modes;
  return {};
}

// The callout of every timer: `info` carries the timer's ID.
extern "C" void Fire(CFRunLoopTimerRef, void* info) {
  void* pool = cf.objcAutoreleasePoolPush();
  RunTick(reinterpret_cast<std::uintptr_t>(info));
  cf.objcAutoreleasePoolPop(pool);
}

}  // namespace

base::Result<StopFunc> StartSystemTimer(std::int64_t nanoseconds, std::function<void()> callback) {
  std::call_once(cfOnce, [] {
    base::Error err = load();
    if (err) cfErr = new base::Error(std::move(err));
  });
  if (cfErr != nullptr) return *cfErr;

  std::uint64_t id = AddTick(std::move(callback));
  CFRunLoopTimerContext context{0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)),
                                nullptr, nullptr, nullptr};
  double seconds = static_cast<double>(nanoseconds / 1000000000) +
                   static_cast<double>(nanoseconds % 1000000000) / 1e9;
  CFRunLoopTimerRef timer = cf.cfRunLoopTimerCreate(
      nullptr, cf.cfAbsoluteTimeGetCurrent() + seconds, seconds, 0, 0, Fire, &context);
  if (timer == nullptr) {
    RemoveTick(id);
    return base::Error::New("uitimer: CFRunLoopTimerCreate failed");
  }
  cf.cfRunLoopAddTimer(cf.cfRunLoopGetMain(), timer, cf.commonModes);
  // The ID leaves the table before the timer is invalidated, so a firing
  // already queued finds nothing.
  auto stopped = std::make_shared<std::once_flag>();
  return StopFunc([id, timer, stopped] {
    std::call_once(*stopped, [&] {
      RemoveTick(id);
      cf.cfRunLoopTimerInvalidate(timer);
      cf.cfRelease(timer);
    });
  });
}

}  // namespace zarnek::uitimer
