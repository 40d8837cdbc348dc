// Calls back into host objects given by address; each tolerates a null
// object, table or slot with the neutral answer.
#pragma once

#include <cstdint>

namespace zarnek::bridge {

std::int32_t componentHandler_beginEdit(void* handler, std::uint32_t paramId);
std::int32_t componentHandler_performEdit(void* handler, std::uint32_t paramId, double value);
std::int32_t componentHandler_endEdit(void* handler, std::uint32_t paramId);
void componentHandler_latencyChanged(void* handler);
std::int32_t componentHandler_setDirty(void* handler);
void funknown_addRef(void* object);
void funknown_release(void* object);

}  // namespace zarnek::bridge
