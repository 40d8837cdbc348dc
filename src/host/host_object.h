// What every host object shares: an atomic reference count that frees the
// object with the last release, the interface records handed to the plug-in,
// and an owning handle for the code that creates the object.
//
//   host::Ref<host::EventList> events;      // the creator's reference
//   data.inputEvents = events->Get();       // the plug-in may addRef and keep it
#pragma once

#include <initializer_list>
#include <utility>

#include "vst3/ref_counted.h"
#include "vst3/types.h"

namespace zarnek::host {

class HostObject {
 public:
  HostObject(const HostObject&) = delete;
  HostObject& operator=(const HostObject&) = delete;

  vst3::uint32 AddRef() { return refs_.AddRef(); }
  // Frees the object when the count reaches zero.
  vst3::uint32 Release() {
    const vst3::uint32 left = refs_.Release();
    if (left == 0) delete this;
    return left;
  }
  vst3::uint32 RefCount() const { return refs_.Load(); }

 protected:
  HostObject() = default;  // the creator holds the first reference
  virtual ~HostObject() = default;

 private:
  friend vst3::tresult QueryFaces(HostObject& object, const vst3::char8* iid, void** obj,
                                  std::initializer_list<vst3::InterfaceEntry> faces);

  vst3::RefCount refs_;
};

// One interface of a host object as the plug-in sees it: the record with the
// table pointer first, then the object it belongs to.
template <class Interface, class Object>
struct Face {
  Interface iface;
  Object* object;

  static Object& Of(void* self) { return *reinterpret_cast<Face*>(self)->object; }
  static vst3::uint32 AddRef(void* self) { return Of(self).AddRef(); }
  static vst3::uint32 Release(void* self) { return Of(self).Release(); }
};

// queryInterface of a host object over its interface records: on a match
// the count goes up and `obj` receives the record; an unknown or null `iid`
// gives null and kNoInterface.
vst3::tresult QueryFaces(HostObject& object, const vst3::char8* iid, void** obj,
                         std::initializer_list<vst3::InterfaceEntry> faces);

// QueryFaces for an object that offers FUnknown and `own` through one record
// `face`.
vst3::tresult QueryOne(HostObject& object, void* face, const vst3::char8* iid, void** obj,
                       const vst3::TUID& own);

// Holds the creator's reference to a new host object; the object outlives it
// while the plug-in holds references of its own.
template <class Object>
class Ref {
 public:
  template <class... Args>
  explicit Ref(Args&&... args) : object_(new Object(std::forward<Args>(args)...)) {}
  ~Ref() { object_->Release(); }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

  Object* operator->() const { return object_; }
  Object& operator*() const { return *object_; }

 private:
  Object* object_;
};

}  // namespace zarnek::host
