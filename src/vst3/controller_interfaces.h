// The edit-controller side of an instance and the host's component handler
// it reports to, with the unit-info and MIDI-mapping extensions.
#pragma once

#include "vst3/base_interfaces.h"
#include "vst3/records.h"
#include "vst3/types.h"

extern "C" {

namespace zarnek::vst3 {

struct IBStream;
struct IPlugView;
struct IComponentHandler;

struct IEditController;
struct IEditControllerVtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  ZARNEK_VST3_PLUGINBASE_SLOTS
  // [main-thread]
  tresult (*setComponentState)(void* self, IBStream* state);
  // [main-thread]
  tresult (*setState)(void* self, IBStream* state);
  // [main-thread]
  tresult (*getState)(void* self, IBStream* state);
  // [main-thread]
  int32 (*getParameterCount)(void* self);
  // [main-thread]
  tresult (*getParameterInfo)(void* self, int32 paramIndex, ParameterInfo* info);
  // [main-thread]
  tresult (*getParamStringByValue)(void* self, ParamID id, ParamValue valueNormalized,
                                   char16* string);
  // [main-thread]
  tresult (*getParamValueByString)(void* self, ParamID id, char16* string,
                                   ParamValue* valueNormalized);
  // [main-thread]
  ParamValue (*normalizedParamToPlain)(void* self, ParamID id, ParamValue valueNormalized);
  // [main-thread]
  ParamValue (*plainParamToNormalized)(void* self, ParamID id, ParamValue plainValue);
  // [main-thread]
  ParamValue (*getParamNormalized)(void* self, ParamID id);
  // [main-thread]
  tresult (*setParamNormalized)(void* self, ParamID id, ParamValue value);
  // [main-thread]
  tresult (*setComponentHandler)(void* self, IComponentHandler* handler);
  // [ui-thread]
  IPlugView* (*createView)(void* self, const char8* name);
};
struct IEditController {
  const IEditControllerVtbl* lpVtbl;
};

struct IEditController2;
struct IEditController2Vtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  // [ui-thread]
  tresult (*setKnobMode)(void* self, int32 mode);
  // [ui-thread]
  tresult (*openHelp)(void* self, TBool onlyCheck);
  // [ui-thread]
  tresult (*openAboutBox)(void* self, TBool onlyCheck);
};
struct IEditController2 {
  const IEditController2Vtbl* lpVtbl;
};

struct IComponentHandler;
struct IComponentHandlerVtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  // [main-thread] [ui-thread]
  tresult (*beginEdit)(void* self, ParamID id);
  // [main-thread] [ui-thread]
  tresult (*performEdit)(void* self, ParamID id, ParamValue valueNormalized);
  // [main-thread] [ui-thread]
  tresult (*endEdit)(void* self, ParamID id);
  // [main-thread]
  tresult (*restartComponent)(void* self, int32 flags);
};
struct IComponentHandler {
  const IComponentHandlerVtbl* lpVtbl;
};

struct IComponentHandler2;
struct IComponentHandler2Vtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  // [main-thread] [ui-thread]
  tresult (*setDirty)(void* self, TBool state);
  // [main-thread] [ui-thread]
  tresult (*requestOpenEditor)(void* self, const char8* name);
  // [main-thread] [ui-thread]
  tresult (*startGroupEdit)(void* self);
  // [main-thread] [ui-thread]
  tresult (*finishGroupEdit)(void* self);
};
struct IComponentHandler2 {
  const IComponentHandler2Vtbl* lpVtbl;
};

struct IUnitInfo;
struct IUnitInfoVtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  // [main-thread]
  int32 (*getUnitCount)(void* self);
  // [main-thread]
  tresult (*getUnitInfo)(void* self, int32 unitIndex, UnitInfo* info);
  // [main-thread]
  int32 (*getProgramListCount)(void* self);
  // [main-thread]
  tresult (*getProgramListInfo)(void* self, int32 listIndex, ProgramListInfo* info);
  // [main-thread]
  tresult (*getProgramName)(void* self, int32 listId, int32 programIndex, char16* name);
  // [main-thread]
  tresult (*getProgramInfo)(void* self, int32 listId, int32 programIndex, const char8* attributeId,
                            char16* attributeValue);
  // [main-thread]
  tresult (*hasProgramPitchNames)(void* self, int32 listId, int32 programIndex);
  // [main-thread]
  tresult (*getProgramPitchName)(void* self, int32 listId, int32 programIndex, int16 midiPitch,
                                 char16* name);
  // [main-thread]
  int32 (*getSelectedUnit)(void* self);
  // [main-thread]
  tresult (*selectUnit)(void* self, int32 unitId);
  // [main-thread]
  tresult (*getUnitByBus)(void* self, int32 type, int32 dir, int32 busIndex, int32 channel,
                          int32* unitId);
  // [main-thread]
  tresult (*setUnitProgramData)(void* self, int32 listOrUnitId, int32 programIndex, IBStream* data);
};
struct IUnitInfo {
  const IUnitInfoVtbl* lpVtbl;
};

struct IUnitHandler;
struct IUnitHandlerVtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  // [main-thread]
  tresult (*notifyUnitSelection)(void* self, int32 unitId);
  // [main-thread]
  tresult (*notifyProgramListChange)(void* self, int32 listId, int32 programIndex);
};
struct IUnitHandler {
  const IUnitHandlerVtbl* lpVtbl;
};

struct IMidiMapping;
struct IMidiMappingVtbl {
  ZARNEK_VST3_FUNKNOWN_SLOTS
  // [main-thread]
  tresult (*getMidiControllerAssignment)(void* self, int32 busIndex, int16 channel,
                                         int16 midiControllerNumber, ParamID* id);
};
struct IMidiMapping {
  const IMidiMappingVtbl* lpVtbl;
};

}  // namespace zarnek::vst3

}  // extern "C"

namespace zarnek::vst3 {

// Interface IDs as stored in memory on this platform: each of the four
// 32-bit groups of the published ID, most significant byte first.
inline constexpr TUID IID_IEditController{{0xDC, 0xD7, 0xBB, 0xE3, 0x77, 0x42, 0x44, 0x8D, 0xA8,
                                           0x74, 0xAA, 0xCC, 0x97, 0x9C, 0x75, 0x9E}};
inline constexpr TUID IID_IEditController2{{0x7F, 0x4E, 0xFE, 0x59, 0xF3, 0x20, 0x49, 0x67, 0xAC,
                                            0x27, 0xA3, 0xAE, 0xAF, 0xB6, 0x30, 0x38}};
inline constexpr TUID IID_IComponentHandler{{0x93, 0xA0, 0xBE, 0xA3, 0x0B, 0xD0, 0x45, 0xDB, 0x8E,
                                             0x89, 0x0B, 0x0C, 0xC1, 0xE4, 0x6A, 0xC6}};
inline constexpr TUID IID_IComponentHandler2{{0xF0, 0x40, 0xB4, 0xB3, 0xA3, 0x60, 0x45, 0xEC, 0xAB,
                                              0xCD, 0xC0, 0x45, 0xB4, 0xD5, 0xA2, 0xCC}};
inline constexpr TUID IID_IUnitInfo{{0x3D, 0x4B, 0xD6, 0xB5, 0x91, 0x3A, 0x4F, 0xD2, 0xA8, 0x86,
                                     0xE7, 0x68, 0xA5, 0xEB, 0x92, 0xC1}};
inline constexpr TUID IID_IUnitHandler{{0x4B, 0x51, 0x47, 0xF8, 0x46, 0x54, 0x48, 0x6B, 0x8D, 0xAB,
                                        0x30, 0xBA, 0x16, 0x3A, 0x3C, 0x56}};
inline constexpr TUID IID_IMidiMapping{{0xDF, 0x0F, 0xF9, 0xF7, 0x49, 0xB7, 0x46, 0x69, 0xB6, 0x3A,
                                        0xB7, 0x32, 0x7A, 0xDB, 0xF5, 0xE5}};

// Slot counts, checked against the tables above.
static_assert(sizeof(IEditControllerVtbl) == 18 * sizeof(void*));
static_assert(sizeof(IEditController2Vtbl) == 6 * sizeof(void*));
static_assert(sizeof(IComponentHandlerVtbl) == 7 * sizeof(void*));
static_assert(sizeof(IComponentHandler2Vtbl) == 7 * sizeof(void*));
static_assert(sizeof(IUnitInfoVtbl) == 15 * sizeof(void*));
static_assert(sizeof(IUnitHandlerVtbl) == 5 * sizeof(void*));
static_assert(sizeof(IMidiMappingVtbl) == 4 * sizeof(void*));

}  // namespace zarnek::vst3
