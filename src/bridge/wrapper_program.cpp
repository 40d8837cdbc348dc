// Dispatch of the program-list queries of the unit-info facet.
#include "base/utf.h"
#include "bridge/core_of.h"
#include "bridge/dispatch.h"
#include "bridge/guard.h"

namespace sondrel::bridge {
namespace {

// Limit in UTF-16 units for the list name and the program names written to the host.
constexpr std::size_t kString128 = 128;

// The instance's program state; null without factory programs. Valid while
// `ref` is held.
const programState* getFactoryPrograms(const ComponentRef& ref) {
  // Testing the handle here lets the callers make a single null check that covers an unknown
  // handle, a component that is not a core, and a core without programs.
  if (!ref) return nullptr;
  componentImpl* core = coreOf(*ref.get());
  return core != nullptr ? core->programs() : nullptr;
}

}  // namespace

extern "C" {

int32 BridgeFactoryProgramListCount(HandleId id) {
  return recoverPanic<int32>("BridgeFactoryProgramListCount", [&]() -> int32 {
    // The temporary ref lives until the end of this expression, so the pointer is compared while
    // still valid and is not kept. The count is 1 or 0 because an instance offers at most one
    // list.
    return getFactoryPrograms(getComponent(id)) != nullptr ? 1 : 0;
  });
}

tresult BridgeFactoryProgramListInfo(HandleId id, vst3::ProgramListInfo* info) {
  return recoverPanicResult("BridgeFactoryProgramListInfo", [&] {
    // Kept in a named local because programs, and the list taken from it by reference, are valid
    // only while ref is held.
    ComponentRef ref = getComponent(id);
    const programState* programs = getFactoryPrograms(ref);
    if (programs == nullptr || info == nullptr) return vst3::kResultFalse;
    const plugin::FactoryProgramList& list = programs->list();
    *info = vst3::ProgramListInfo{};
    info->id = list.ID;
    info->programCount = static_cast<int32>(list.Names.size());
    base::putUTF16(info->name, kString128, list.Name);
    return vst3::kResultOk;
  });
}

tresult BridgeFactoryProgramName(HandleId id, int32 listId, int32 programIndex,
                                 vst3::char16* name) {
  return recoverPanicResult("BridgeFactoryProgramName", [&] {
    ComponentRef ref = getComponent(id);
    const programState* programs = getFactoryPrograms(ref);
    if (programs == nullptr || name == nullptr) return vst3::kResultFalse;
    const plugin::FactoryProgramList& list = programs->list();
    // The ID must be that of the one list. With 8 names, indices 0 to 7 pass and 8 fails; the sign
    // test comes first, so only non-negative values are cast to size_t.
    if (listId != list.ID || programIndex < 0 ||
        static_cast<std::size_t>(programIndex) >= list.Names.size()) {
      return vst3::kResultFalse;
    }
    base::putUTF16(name, kString128, list.Names[static_cast<std::size_t>(programIndex)]);
    return vst3::kResultOk;
  });
}

}  // extern "C"

}  // namespace sondrel::bridge
