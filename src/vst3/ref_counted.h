// What every C-ABI object shares: one atomic reference count, allocation with
// the C allocator, and queryInterface over a table of the interfaces it
// answers.
//
//   struct Thing { const ThingVtbl* lpVtbl; vst3::RefCount refCount; };
//   Thing* t = vst3::NewCObject<Thing>();                      // count 1
//   t->lpVtbl = &thingVtbl;
//   vst3::QueryInterface(t->refCount, iid, obj, {{&IID_FUnknown, t}, {&IID_IThing, t}});
//   vst3::ReleaseCObject(t, [](Thing*) { /* teardown before the free */ });
#pragma once

#include <atomic>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <utility>

#include "vst3/types.h"

namespace zarnek::vst3 {

// A reference count shared by every interface of one object. addRef and
// release may come from any thread; both return the new count.
class RefCount {
 public:
  constexpr RefCount() noexcept = default;  // the creator's reference
  RefCount(const RefCount&) = delete;
  RefCount& operator=(const RefCount&) = delete;

  uint32 AddRef() noexcept { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
  // At zero the caller owns the object and frees it; the acquire half makes
  // every earlier release's writes visible to the teardown.
  uint32 Release() noexcept { return count_.fetch_sub(1, std::memory_order_acq_rel) - 1; }
  uint32 Load() const noexcept { return count_.load(std::memory_order_acquire); }

 private:
  std::atomic<uint32> count_{1};
};

// Objects embed the count at fixed offsets the host never reads, but the
// record layouts around it are pinned.
static_assert(sizeof(RefCount) == 4 && alignof(RefCount) == 4);
static_assert(std::atomic<uint32>::is_always_lock_free);

// A value-initialised T (count 1) in zeroed memory from the C allocator, or
// null when none is left; the caller fills in the rest.
template <class T>
T* NewCObject() noexcept {
  void* memory = std::calloc(1, sizeof(T));
  if (memory == nullptr) return nullptr;
  return new (memory) T{};
}

// Destroys and frees an object made by NewCObject.
template <class T>
void DeleteCObject(T* object) noexcept {
  object->~T();
  std::free(object);
}

// Drops one reference of an object with a `refCount` member made by
// NewCObject. The reference that brings the count to zero runs
// `teardown(object)` and then frees the object. Returns the new count.
template <class T, class Teardown>
uint32 ReleaseCObject(T* object, Teardown&& teardown) {
  const uint32 count = object->refCount.Release();
  if (count == 0) {
    std::forward<Teardown>(teardown)(object);
    DeleteCObject(object);
  }
  return count;
}

template <class T>
uint32 ReleaseCObject(T* object) noexcept {
  return ReleaseCObject(object, [](T*) noexcept {});
}

// One interface an object answers: its ID and the address handed out for it
// (null when the object does not offer it).
struct InterfaceEntry {
  const TUID* iid;
  void* iface;
};

// The address the first entry for `iid` hands out, or null.
inline void* FindInterface(const char8* iid, std::initializer_list<InterfaceEntry> table) noexcept {
  for (const InterfaceEntry& entry : table) {
    if (entry.iface != nullptr && SameTUID(iid, *entry.iid)) return entry.iface;
  }
  return nullptr;
}

// The answer to a query that found `iface` (or null): one more reference and
// kResultOk, or null and kNoInterface.
inline tresult AnswerQuery(RefCount& refs, void* iface, void** obj) noexcept {
  if (iface == nullptr) {
    *obj = nullptr;
    return kNoInterface;
  }
  refs.AddRef();
  *obj = iface;
  return kResultOk;
}

// queryInterface over `table`: a null iid or obj is refused with
// kInvalidArgument and nothing written.
inline tresult QueryInterface(RefCount& refs, const char8* iid, void** obj,
                              std::initializer_list<InterfaceEntry> table) noexcept {
  if (iid == nullptr || obj == nullptr) return kInvalidArgument;
  return AnswerQuery(refs, FindInterface(iid, table), obj);
}

}  // namespace zarnek::vst3
