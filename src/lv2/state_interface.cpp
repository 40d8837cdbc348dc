/*
 * Carries the framework's state blob between an instance and the host's store and retrieve
 * callbacks. Both directions need the instance's URID map, because the property key and the type
 * travel as integers mapped from URIs. Saving writes one chunk; restoring looks up the same key,
 * checks the type and only then hands the bytes to the instance.
 */
#include "lv2/state_interface.h"

#include <lv2/atom/atom.h>

#include <cstdint>
#include <vector>

#include "base/guard.h"
#include "lv2/instance.h"

namespace zarnek::lv2 {

namespace {

extern "C" {

// [main-thread]
LV2_State_Status state_save(LV2_Handle handle, LV2_State_Store_Function store,
                            LV2_State_Handle storeHandle, uint32_t, const LV2_Feature* const*) {
  if (handle == nullptr || store == nullptr) return LV2_STATE_ERR_UNKNOWN;
  return base::RecoverFailure<LV2_State_Status>("LV2_State_Interface.save", [&] {
    auto& instance = *static_cast<Instance*>(handle);
    LV2_URID_Map* map = instance.Map();
    // Without the map neither key nor type can be expressed, so this ends before any state is
    // gathered.
    if (map == nullptr) return LV2_STATE_ERR_NO_FEATURE;
    auto blob = instance.SaveState();
    if (!blob.Ok()) return LV2_STATE_ERR_UNKNOWN;
    // The blob is a local, so its bytes last only for the duration of this call; the host's own
    // status is passed back unchanged.
    return store(storeHandle, map->map(map->handle, kStateProperty), blob.value.data(),
                 blob.value.size(), map->map(map->handle, LV2_ATOM__Chunk),
                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
  });
}

// [main-thread]
LV2_State_Status state_restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve,
                               LV2_State_Handle retrieveHandle, uint32_t,
                               const LV2_Feature* const*) {
  if (handle == nullptr || retrieve == nullptr) return LV2_STATE_ERR_UNKNOWN;
  return base::RecoverFailure<LV2_State_Status>("LV2_State_Interface.restore", [&] {
    auto& instance = *static_cast<Instance*>(handle);
    LV2_URID_Map* map = instance.Map();
    if (map == nullptr) return LV2_STATE_ERR_NO_FEATURE;
    std::size_t size = 0;
    std::uint32_t type = 0, flags = 0;
    const void* value =
        retrieve(retrieveHandle, map->map(map->handle, kStateProperty), &size, &type, &flags);
    // Tells a state that lacks the property apart from one whose bytes were refused, which gives
    // LV2_STATE_ERR_UNKNOWN below.
    if (value == nullptr) return LV2_STATE_ERR_NO_PROPERTY;
    // Checked before the bytes are read as a blob. URIDs are numbers chosen by the host at run
    // time, so the comparison maps the type again instead of using a constant.
    if (type != map->map(map->handle, LV2_ATOM__Chunk)) return LV2_STATE_ERR_BAD_TYPE;
    const auto* bytes = static_cast<const std::uint8_t*>(value);
    // A returned error converts to true, so this branch is the failure path.
    if (instance.RestoreState(std::vector<std::uint8_t>(bytes, bytes + size))) {
      return LV2_STATE_ERR_UNKNOWN;
    }
    return LV2_STATE_SUCCESS;
  });
}

}  // extern "C"

// Initialised by position: save first, then restore. Static storage keeps the address handed to
// hosts valid.
constexpr LV2_State_Interface kStateInterface{state_save, state_restore};

}  // namespace

const LV2_State_Interface* StateInterface() { return &kStateInterface; }

}  // namespace zarnek::lv2
