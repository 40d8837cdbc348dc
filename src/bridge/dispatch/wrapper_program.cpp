// Dispatch of the program-list queries of the unit-info facet.
#include "base/utf.h"
#include "bridge/core/component_interface.h"
#include "bridge/dispatch/dispatch.h"
#include "framework/plugin/factory_programs.h"

namespace zarnek::bridge {
namespace {

// Limit in UTF-16 units for the list and program names written to the host's buffers.
constexpr std::size_t kString128 = 128;

}  // namespace

// The answer depends only on whether the processor has a list; one without names still counts as
// 1.
int32 BridgeFactoryProgramListCount(HandleId id) {
  return WithComponentOr<int32>("BridgeFactoryProgramListCount", id, 0, [&](ComponentWrapper& w) {
    return w.component->GetFactoryProgramList() != nullptr ? 1 : 0;
  });
}

tresult BridgeFactoryProgramListInfo(HandleId id, vst3::ProgramListInfo* info) {
  return WithComponent("BridgeFactoryProgramListInfo", id, [&](ComponentWrapper& w) {
    const plugin::FactoryProgramList* programs = w.component->GetFactoryProgramList();
    // Both pointers are checked before the record is touched, so a refused call leaves the host's
    // memory as it was.
    if (programs == nullptr || info == nullptr) return vst3::kResultFalse;
    const plugin::FactoryProgramList& list = *programs;
    *info = vst3::ProgramListInfo{};
    info->id = list.id;
    info->programCount = static_cast<int32>(list.names.size());
    base::PutUTF16(info->name, kString128, list.name);
    return vst3::kResultOk;
  });
}

tresult BridgeFactoryProgramName(HandleId id, int32 listId, int32 programIndex,
                                 vst3::char16* name) {
  return WithComponent("BridgeFactoryProgramName", id, [&](ComponentWrapper& w) {
    const plugin::FactoryProgramList* programs = w.component->GetFactoryProgramList();
    if (programs == nullptr || name == nullptr) return vst3::kResultFalse;
    const plugin::FactoryProgramList& list = *programs;
    // The list id must match the one reported by BridgeFactoryProgramListInfo. The sign is tested
    // before the cast to an unsigned size; with three names, indexes 0 to 2 pass and -1 and 3 are
    // refused, leaving `name` unwritten.
    if (listId != list.id || programIndex < 0 ||
        static_cast<std::size_t>(programIndex) >= list.names.size()) {
      return vst3::kResultFalse;
    }
    base::PutUTF16(name, kString128, list.names[static_cast<std::size_t>(programIndex)]);
    return vst3::kResultOk;
  });
}

}  // namespace zarnek::bridge
