// The edit-controller side of an instance and the host's component handler
// it reports to, with the unit-info and MIDI-mapping extensions.
#pragma once

#include "vst3/base_interfaces.h"
#include "vst3/records.h"
#include "vst3/types.h"

extern "C" {

namespace zarnek::vst3 {

// Lays out, as C-style tables of function pointers, the calls that pass between a VST3 host and a
// plug-in's edit controller. An object is a struct whose one member points to a constant table,
// and the entries spelled out here take that object as `self`, so a call reads
// `obj->lpVtbl->fn(obj, ...)`. The host drives the controller, unit-info and MIDI-mapping tables;
// the controller answers through the handler tables once setComponentHandler has given it one.
// Interface IDs name the interfaces at run time, and the size checks tie each table to its slot
// count.
struct IBStream;
struct IPlugView;
struct IComponentHandler;

struct IEditController;
// Slot order is the binary contract. Three base slots and two plug-in base slots come first, so
// setComponentState is slot 5 and createView slot 17; a moved entry makes the other side call the
// wrong function. Outside the two plain-value converters, parameter values are normalized to 0..1.
// getParamStringByValue receives no buffer size because VST3 fixes that string at 128 char16
// units.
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
// The table pointer has to stay at offset 0, where a caller that knows only the object's address
// looks for it. An implementation keeps its own data after it.
struct IEditController {
  const IEditControllerVtbl* lpVtbl;
};

struct IEditController2;
// This table does not continue IEditController's: slot 3 here is setKnobMode, while slot 3 there
// belongs to the plug-in base. With onlyCheck set, the host asks whether a help or about box
// exists without opening it.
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
// One user gesture is beginEdit, then the performEdit calls, then endEdit, with the same id
// throughout, which lets the host record it as a single automation edit.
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
// Slot 3 is setDirty here but beginEdit in IComponentHandler, so a pointer to one cannot be cast
// to the other; ask for it by its ID.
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
// Lists are enumerated by index but then addressed by ID: getProgramListInfo takes a listIndex,
// while getProgramName takes the ProgramListInfo::id found there and a programIndex below its
// programCount.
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
// The result code tells whether a mapping exists, so `id` is meaningful only after success.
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

// Interface IDs by the four 32-bit groups of the published ID; the platform
// decides their byte order in memory.
inline constexpr TUID IID_IEditController =
    TUIDFromGroups(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
inline constexpr TUID IID_IEditController2 =
    TUIDFromGroups(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);
inline constexpr TUID IID_IComponentHandler =
    TUIDFromGroups(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
inline constexpr TUID IID_IComponentHandler2 =
    TUIDFromGroups(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC);
inline constexpr TUID IID_IUnitInfo =
    TUIDFromGroups(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
inline constexpr TUID IID_IUnitHandler =
    TUIDFromGroups(0x4B5147F8, 0x4654486B, 0x8DAB30BA, 0x163A3C56);
inline constexpr TUID IID_IMidiMapping =
    TUIDFromGroups(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);

// Slot counts, checked against the tables above.
static_assert(sizeof(IEditControllerVtbl) == 18 * sizeof(void*));
// Three base slots plus three entries. The count catches an added or dropped entry but not two
// swapped ones, so order must be kept by hand.
static_assert(sizeof(IEditController2Vtbl) == 6 * sizeof(void*));
static_assert(sizeof(IComponentHandlerVtbl) == 7 * sizeof(void*));
static_assert(sizeof(IComponentHandler2Vtbl) == 7 * sizeof(void*));
static_assert(sizeof(IUnitInfoVtbl) == 15 * sizeof(void*));
static_assert(sizeof(IUnitHandlerVtbl) == 5 * sizeof(void*));
static_assert(sizeof(IMidiMappingVtbl) == 4 * sizeof(void*));

}  // namespace zarnek::vst3
