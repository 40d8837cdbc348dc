// Interface tables of the binary interface, in slot order. An interface
// pointer points at an object whose first word is its table; every method
// takes that pointer first. Our own objects fill these tables, and our hosts
// and tests call through them.
#pragma once

#include "vst3/records.h"
#include "vst3/types.h"

// Slots 0-2 of every table.
#define SONDREL_VST3_FUNKNOWN_SLOTS(Self)                                                    \
  ::sondrel::vst3::tresult (*queryInterface)(Self * self, const ::sondrel::vst3::char8* iid, \
                                             void** obj);                                    \
  ::sondrel::vst3::uint32 (*addRef)(Self * self);                                            \
  ::sondrel::vst3::uint32 (*release)(Self * self);

// Slots 3-4 of IPluginBase and the interfaces derived from it.
#define SONDREL_VST3_PLUGINBASE_SLOTS(Self)                                                 \
  ::sondrel::vst3::tresult (*initialize)(Self * self, ::sondrel::vst3::FUnknown * context); \
  ::sondrel::vst3::tresult (*terminate)(Self * self);

// Slots 3-6 of IPluginFactory and the interfaces derived from it.
#define SONDREL_VST3_PLUGINFACTORY_SLOTS(Self)                                                   \
  ::sondrel::vst3::tresult (*getFactoryInfo)(Self * self, ::sondrel::vst3::PFactoryInfo * info); \
  ::sondrel::vst3::int32 (*countClasses)(Self * self);                                           \
  ::sondrel::vst3::tresult (*getClassInfo)(Self * self, ::sondrel::vst3::int32 index,            \
                                           ::sondrel::vst3::PClassInfo * info);                  \
  ::sondrel::vst3::tresult (*createInstance)(Self * self, const ::sondrel::vst3::char8* cid,     \
                                             const ::sondrel::vst3::char8* iid, void** obj);

extern "C" {

namespace sondrel::vst3 {

// These declarations let a plugin and its host call each other through plain tables of function
// pointers instead of a shared C++ class layout. A call reads lpVtbl from the interface pointer,
// picks a slot and passes the same pointer back as self. Through the first three slots a caller
// reaches an object's other interfaces and keeps it alive. Factories create objects, components
// and processors handle buses and audio, controllers handle parameters and views, and the handler,
// stream and list tables carry edits, state and events between the sides. Declaration order
// decides which function a slot reaches; the asserts at the end pin the slot counts.
struct FUnknown;
struct IBStream;
struct IComponentHandler;
struct IPlugView;
struct IPlugFrame;
struct IParamValueQueue;
struct ITimerHandler;
struct IEventHandler;
struct IConnectionPoint;
struct IMessage;
struct IAttributeList;

// The common start of the tables. An interface pointer of a kind declared here can be used as an
// FUnknown at the binary level, because slots 0 to 2 differ only in the type of self. A successful
// queryInterface hands out a counted reference, so it needs a matching release.
struct FUnknownVtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(FUnknown)
};
struct FUnknown {
  // Must stay the first member, since a caller reads the word at offset 0 without knowing what
  // follows. An object's own fields go after it. An object with several interfaces needs one such
  // word for each separate table, and its functions must get from that word back to the object.
  const FUnknownVtbl* lpVtbl;
};

struct IPluginBase;
// initialize is slot 3 and terminate is slot 4. IComponent and IEditController keep both at the
// same place, so either can be started and ended through an IPluginBase pointer.
struct IPluginBaseVtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(IPluginBase)
  SONDREL_VST3_PLUGINBASE_SLOTS(IPluginBase)
};
struct IPluginBase {
  const IPluginBaseVtbl* lpVtbl;
};

struct IPluginFactory;
// countClasses bounds the index of getClassInfo: with 2 classes, the indexes are 0 and 1. The cid
// found in the record is then passed to createInstance, together with the iid of the interface
// wanted in obj.
struct IPluginFactoryVtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(IPluginFactory)
  SONDREL_VST3_PLUGINFACTORY_SLOTS(IPluginFactory)
};
struct IPluginFactory {
  const IPluginFactoryVtbl* lpVtbl;
};

struct IPluginFactory2;
// Extends IPluginFactory by slot 7 alone. The first seven slots are unchanged, so a caller that
// knows only the older interface can still use the pointer.
struct IPluginFactory2Vtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(IPluginFactory2)
  SONDREL_VST3_PLUGINFACTORY_SLOTS(IPluginFactory2)
  tresult (*getClassInfo2)(IPluginFactory2* self, int32 index, PClassInfo2* info);
};
struct IPluginFactory2 {
  const IPluginFactory2Vtbl* lpVtbl;
};

struct IPluginFactory3;
// Keeps getClassInfo2 in slot 7 and adds slots 8 and 9. A new slot may not go between existing
// ones, because callers already built against the table would then reach the wrong function.
struct IPluginFactory3Vtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(IPluginFactory3)
  SONDREL_VST3_PLUGINFACTORY_SLOTS(IPluginFactory3)
  tresult (*getClassInfo2)(IPluginFactory3* self, int32 index, PClassInfo2* info);
  // Needs a PClassInfoW of 696 bytes from the caller. The 440-byte PClassInfo2 is too small, and
  // its fields lie elsewhere once the name begins.
  tresult (*getClassInfoUnicode)(IPluginFactory3* self, int32 index, PClassInfoW* info);
  tresult (*setHostContext)(IPluginFactory3* self, FUnknown* context);
};
struct IPluginFactory3 {
  const IPluginFactory3Vtbl* lpVtbl;
};

struct IComponent;
// The component's own methods start at slot 5, after the two IPluginBase slots.
struct IComponentVtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(IComponent)
  SONDREL_VST3_PLUGINBASE_SLOTS(IComponent)
  tresult (*getControllerClassId)(IComponent* self, char8* classId);
  tresult (*setIoMode)(IComponent* self, int32 mode);
  // Returns the count itself, so there is no separate error code. The count holds for one pair of
  // type and dir, and bounds the index of getBusInfo and activateBus for that same pair.
  int32 (*getBusCount)(IComponent* self, int32 type, int32 dir);
  tresult (*getBusInfo)(IComponent* self, int32 type, int32 dir, int32 index, BusInfo* bus);
  // inInfo is the question and outInfo receives the answer, although both are non-const pointers
  // of the same type.
  tresult (*getRoutingInfo)(IComponent* self, RoutingInfo* inInfo, RoutingInfo* outInfo);
  tresult (*activateBus)(IComponent* self, int32 type, int32 dir, int32 index, TBool state);
  tresult (*setActive)(IComponent* self, TBool state);
  // setState reads from the stream and getState writes to it. They have identical signatures in
  // slots 12 and 13, so swapping them would compile and keep the table size, yet a host asking to
  // save would trigger a load.
  tresult (*setState)(IComponent* self, IBStream* state);
  tresult (*getState)(IComponent* self, IBStream* state);
};
struct IComponent {
  const IComponentVtbl* lpVtbl;
};

struct IAudioProcessor;
// Not derived from IPluginBase: slot 3 is setBusArrangements, not initialize. The lifetime calls
// go through IComponent, and a host gets from one to the other with queryInterface.
struct IAudioProcessorVtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(IAudioProcessor)
  tresult (*setBusArrangements)(IAudioProcessor* self, SpeakerArrangement* inputs, int32 numIns,
                                SpeakerArrangement* outputs, int32 numOuts);
  // Reads one bus per call, while setBusArrangements passes the inputs and outputs together as two
  // arrays with their counts.
  tresult (*getBusArrangement)(IAudioProcessor* self, int32 dir, int32 index,
                               SpeakerArrangement* arr);
  // Answers with a tresult, where 0 means yes. Testing the result as a C++ bool would turn the
  // answer around.
  tresult (*canProcessSampleSize)(IAudioProcessor* self, int32 symbolicSampleSize);
  uint32 (*getLatencySamples)(IAudioProcessor* self);
  // Comes before the component is made active. The usual order is setupProcessing, setActive on,
  // setProcessing on, then process for each block, and the reverse to stop. The block length given
  // here is the upper bound for numSamples in process.
  tresult (*setupProcessing)(IAudioProcessor* self, ProcessSetup* setup);
  tresult (*setProcessing)(IAudioProcessor* self, TBool state);
  tresult (*process)(IAudioProcessor* self, ProcessData* data);
  uint32 (*getTailSamples)(IAudioProcessor* self);
};
struct IAudioProcessor {
  const IAudioProcessorVtbl* lpVtbl;
};

struct IEditController;
// Parameters are listed by index but addressed by ParamID afterwards. The two are different
// numbers: the parameter at index 0 may well have the ID 1000.
struct IEditControllerVtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(IEditController)
  SONDREL_VST3_PLUGINBASE_SLOTS(IEditController)
  tresult (*setComponentState)(IEditController* self, IBStream* state);
  // Handles the controller's own state. The component's state, as written by the getState of
  // IComponent, arrives separately through setComponentState, so the two streams must not be mixed
  // up.
  tresult (*setState)(IEditController* self, IBStream* state);
  tresult (*getState)(IEditController* self, IBStream* state);
  int32 (*getParameterCount)(IEditController* self);
  tresult (*getParameterInfo)(IEditController* self, int32 paramIndex, ParameterInfo* info);
  // The signature carries no capacity for string. By the VST3 definition it is a String128, so the
  // text and its terminator must fit in 128 char16 units.
  tresult (*getParamStringByValue)(IEditController* self, ParamID id, ParamValue valueNormalized,
                                   char16* string);
  tresult (*getParamValueByString)(IEditController* self, ParamID id, char16* string,
                                   ParamValue* valueNormalized);
  // Converts between the 0 to 1 range used by hosts and the parameter's own units;
  // plainParamToNormalized is the inverse. For a linear parameter from 0 to 200, normalized 0.25
  // gives plain 50, and plain 50 gives 0.25 again.
  ParamValue (*normalizedParamToPlain)(IEditController* self, ParamID id,
                                       ParamValue valueNormalized);
  ParamValue (*plainParamToNormalized)(IEditController* self, ParamID id, ParamValue plainValue);
  ParamValue (*getParamNormalized)(IEditController* self, ParamID id);
  tresult (*setParamNormalized)(IEditController* self, ParamID id, ParamValue value);
  tresult (*setComponentHandler)(IEditController* self, IComponentHandler* handler);
  // Returns the view directly instead of through an out pointer. Null means that there is no view;
  // otherwise the caller owns one reference and has to release it.
  IPlugView* (*createView)(IEditController* self, const char8* name);
};
struct IEditController {
  const IEditControllerVtbl* lpVtbl;
};

struct IEditController2;
// A separate interface, not a longer IEditController: slot 3 is setKnobMode here and initialize
// there. It has to be asked for with queryInterface, never obtained by casting.
struct IEditController2Vtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(IEditController2)
  tresult (*setKnobMode)(IEditController2* self, int32 mode);
  tresult (*openHelp)(IEditController2* self, TBool onlyCheck);
  tresult (*openAboutBox)(IEditController2* self, TBool onlyCheck);
};
struct IEditController2 {
  const IEditController2Vtbl* lpVtbl;
};

// The host side of parameter editing. One gesture is beginEdit, any number of performEdit calls,
// then endEdit, all with the same ID, so that the host can record it as one change.
struct IComponentHandlerVtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(IComponentHandler)
  tresult (*beginEdit)(IComponentHandler* self, ParamID id);
  tresult (*performEdit)(IComponentHandler* self, ParamID id, ParamValue valueNormalized);
  tresult (*endEdit)(IComponentHandler* self, ParamID id);
  tresult (*restartComponent)(IComponentHandler* self, int32 flags);
};
struct IComponentHandler {
  const IComponentHandlerVtbl* lpVtbl;
};

struct IComponentHandler2;
// Has 7 slots like IComponentHandler but shares only the first three. Slot 3 is setDirty here and
// beginEdit there, so equal size does not make the pointers interchangeable.
struct IComponentHandler2Vtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(IComponentHandler2)
  tresult (*setDirty)(IComponentHandler2* self, TBool state);
  tresult (*requestOpenEditor)(IComponentHandler2* self, const char8* name);
  tresult (*startGroupEdit)(IComponentHandler2* self);
  tresult (*finishGroupEdit)(IComponentHandler2* self);
};
struct IComponentHandler2 {
  const IComponentHandler2Vtbl* lpVtbl;
};

// The out count of read and write tells how many bytes were really moved, which may be fewer than
// asked for. Positions are 64-bit but one transfer is limited by int32, so data above 2147483647
// bytes takes several calls.
struct IBStreamVtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(IBStream)
  tresult (*read)(IBStream* self, void* buffer, int32 numBytes, int32* numBytesRead);
  tresult (*write)(IBStream* self, void* buffer, int32 numBytes, int32* numBytesWritten);
  tresult (*seek)(IBStream* self, int64 pos, int32 mode, int64* result);
  tresult (*tell)(IBStream* self, int64* pos);
};
struct IBStream {
  const IBStreamVtbl* lpVtbl;
};

struct ISizeableStream;
// An optional companion to IBStream, reached from the stream by queryInterface. It has no read or
// write of its own.
struct ISizeableStreamVtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(ISizeableStream)
  tresult (*getStreamSize)(ISizeableStream* self, int64* size);
  tresult (*setStreamSize)(ISizeableStream* self, int64 size);
};
struct ISizeableStream {
  const ISizeableStreamVtbl* lpVtbl;
};

struct IParameterChanges;
// Holds one queue for each parameter that changes in the block, so getParameterCount is not the
// total number of parameters, and an index here is not a controller's paramIndex.
struct IParameterChangesVtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(IParameterChanges)
  int32 (*getParameterCount)(IParameterChanges* self);
  IParamValueQueue* (*getParameterData)(IParameterChanges* self, int32 index);
  // Takes the ID by pointer and reports the queue's position through index; the returned queue is
  // where addPoint then puts the values.
  IParamValueQueue* (*addParameterData)(IParameterChanges* self, const ParamID* id, int32* index);
};
struct IParameterChanges {
  const IParameterChangesVtbl* lpVtbl;
};

// The changes of one parameter within a block. Each point pairs a normalized value with a
// sampleOffset counted from the start of that block, so offset 64 is the 65th sample.
struct IParamValueQueueVtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(IParamValueQueue)
  ParamID (*getParameterId)(IParamValueQueue* self);
  int32 (*getPointCount)(IParamValueQueue* self);
  tresult (*getPoint)(IParamValueQueue* self, int32 index, int32* sampleOffset, ParamValue* value);
  tresult (*addPoint)(IParamValueQueue* self, int32 sampleOffset, ParamValue value, int32* index);
};
struct IParamValueQueue {
  const IParamValueQueueVtbl* lpVtbl;
};

struct IEventList;
// getEvent fills an Event that the caller provides. Data or text events hold pointers, so the
// filled copy still refers to bytes stored elsewhere.
struct IEventListVtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(IEventList)
  int32 (*getEventCount)(IEventList* self);
  tresult (*getEvent)(IEventList* self, int32 index, Event* e);
  tresult (*addEvent)(IEventList* self, Event* e);
};
struct IEventList {
  const IEventListVtbl* lpVtbl;
};

struct IUnitInfo;
// Mixes positions and identifiers: unitIndex and listIndex run from 0 up to their counts, while
// unitId and listId are the values found in UnitInfo and ProgramListInfo. programIndex is again a
// position, bounded by the programCount of its list.
struct IUnitInfoVtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(IUnitInfo)
  int32 (*getUnitCount)(IUnitInfo* self);
  tresult (*getUnitInfo)(IUnitInfo* self, int32 unitIndex, UnitInfo* info);
  int32 (*getProgramListCount)(IUnitInfo* self);
  tresult (*getProgramListInfo)(IUnitInfo* self, int32 listIndex, ProgramListInfo* info);
  tresult (*getProgramName)(IUnitInfo* self, int32 listId, int32 programIndex, char16* name);
  tresult (*getProgramInfo)(IUnitInfo* self, int32 listId, int32 programIndex,
                            const char8* attributeId, char16* attributeValue);
  tresult (*hasProgramPitchNames)(IUnitInfo* self, int32 listId, int32 programIndex);
  tresult (*getProgramPitchName)(IUnitInfo* self, int32 listId, int32 programIndex, int16 midiPitch,
                                 char16* name);
  int32 (*getSelectedUnit)(IUnitInfo* self);
  tresult (*selectUnit)(IUnitInfo* self, int32 unitId);
  tresult (*getUnitByBus)(IUnitInfo* self, int32 type, int32 dir, int32 busIndex, int32 channel,
                          int32* unitId);
  tresult (*setUnitProgramData)(IUnitInfo* self, int32 listOrUnitId, int32 programIndex,
                                IBStream* data);
};
struct IUnitInfo {
  const IUnitInfoVtbl* lpVtbl;
};

struct IUnitHandler;
struct IUnitHandlerVtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(IUnitHandler)
  tresult (*notifyUnitSelection)(IUnitHandler* self, int32 unitId);
  tresult (*notifyProgramListChange)(IUnitHandler* self, int32 listId, int32 programIndex);
};
struct IUnitHandler {
  const IUnitHandlerVtbl* lpVtbl;
};

struct IMidiMapping;
// The ID comes back through the out pointer, and the tresult says whether a parameter is assigned
// at all. The controller number is an int16 because VST3 also numbers aftertouch and pitch bend,
// from 128 upwards.
struct IMidiMappingVtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(IMidiMapping)
  tresult (*getMidiControllerAssignment)(IMidiMapping* self, int32 busIndex, int16 channel,
                                         int16 midiControllerNumber, ParamID* id);
};
struct IMidiMapping {
  const IMidiMappingVtbl* lpVtbl;
};

// The type string given to attached says how to read the untyped parent handle, so
// isPlatformTypeSupported should be asked with the same string first. removed ends what attached
// began.
struct IPlugViewVtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(IPlugView)
  tresult (*isPlatformTypeSupported)(IPlugView* self, const char8* type);
  tresult (*attached)(IPlugView* self, void* parent, const char8* type);
  tresult (*removed)(IPlugView* self);
  tresult (*onWheel)(IPlugView* self, float distance);
  tresult (*onKeyDown)(IPlugView* self, char16 key, int16 keyCode, int16 modifiers);
  tresult (*onKeyUp)(IPlugView* self, char16 key, int16 keyCode, int16 modifiers);
  tresult (*getSize)(IPlugView* self, ViewRect* size);
  tresult (*onSize)(IPlugView* self, ViewRect* newSize);
  tresult (*onFocus)(IPlugView* self, TBool state);
  tresult (*setFrame)(IPlugView* self, IPlugFrame* frame);
  tresult (*canResize)(IPlugView* self);
  // rect is both input and output: the view may change the proposed size in place to one that it
  // accepts.
  tresult (*checkSizeConstraint)(IPlugView* self, ViewRect* rect);
};
struct IPlugView {
  const IPlugViewVtbl* lpVtbl;
};

// Lets a view ask its host for a new size. The host resizes its window and then calls onSize on
// the view, which may happen before resizeView returns.
struct IPlugFrameVtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(IPlugFrame)
  tresult (*resizeView)(IPlugFrame* self, IPlugView* view, ViewRect* newSize);
};
struct IPlugFrame {
  const IPlugFrameVtbl* lpVtbl;
};

struct IPlugViewContentScaleSupport;
struct IPlugViewContentScaleSupportVtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(IPlugViewContentScaleSupport)
  tresult (*setContentScaleFactor)(IPlugViewContentScaleSupport* self, float factor);
};
struct IPlugViewContentScaleSupport {
  const IPlugViewContentScaleSupportVtbl* lpVtbl;
};

// onFDIsSet and onTimer return nothing, so a handler cannot report failure to the run loop.
struct IEventHandlerVtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(IEventHandler)
  void (*onFDIsSet)(IEventHandler* self, int32 fd);
};
struct IEventHandler {
  const IEventHandlerVtbl* lpVtbl;
};

struct ITimerHandlerVtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(ITimerHandler)
  void (*onTimer)(ITimerHandler* self);
};
struct ITimerHandler {
  const ITimerHandlerVtbl* lpVtbl;
};

struct IRunLoop;
// Used on Linux, where a plugin relies on the host's loop for file descriptors and timers.
// Unregistering names only the handler, not the descriptor or interval, so a handler has to stay
// alive until it is unregistered.
struct IRunLoopVtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(IRunLoop)
  tresult (*registerEventHandler)(IRunLoop* self, IEventHandler* handler, int32 fd);
  tresult (*unregisterEventHandler)(IRunLoop* self, IEventHandler* handler);
  tresult (*registerTimer)(IRunLoop* self, ITimerHandler* handler, uint64 milliseconds);
  tresult (*unregisterTimer)(IRunLoop* self, ITimerHandler* handler);
};
struct IRunLoop {
  const IRunLoopVtbl* lpVtbl;
};

// Each side is told of the other by its own connect call, so linking two objects takes two calls,
// and so does parting them.
struct IConnectionPointVtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(IConnectionPoint)
  tresult (*connect)(IConnectionPoint* self, IConnectionPoint* other);
  tresult (*disconnect)(IConnectionPoint* self, IConnectionPoint* other);
  tresult (*notify)(IConnectionPoint* self, IMessage* message);
};
struct IConnectionPoint {
  const IConnectionPointVtbl* lpVtbl;
};

struct IMessageVtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(IMessage)
  const char8* (*getMessageID)(IMessage* self);
  void (*setMessageID)(IMessage* self, const char8* id);
  IAttributeList* (*getAttributes)(IMessage* self);
};
struct IMessage {
  const IMessageVtbl* lpVtbl;
};

// Values are stored under a text key with one pair of calls for each type. getString copies into
// the caller's buffer, while getBinary returns a pointer to the data and its size.
struct IAttributeListVtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(IAttributeList)
  tresult (*setInt)(IAttributeList* self, const char8* id, int64 value);
  tresult (*getInt)(IAttributeList* self, const char8* id, int64* value);
  tresult (*setFloat)(IAttributeList* self, const char8* id, double value);
  tresult (*getFloat)(IAttributeList* self, const char8* id, double* value);
  tresult (*setString)(IAttributeList* self, const char8* id, const char16* string);
  // The size is in bytes, not characters: a buffer of 128 char16 units is passed as 256.
  tresult (*getString)(IAttributeList* self, const char8* id, char16* string, uint32 sizeInBytes);
  tresult (*setBinary)(IAttributeList* self, const char8* id, const void* data, uint32 sizeInBytes);
  tresult (*getBinary)(IAttributeList* self, const char8* id, const void** data,
                       uint32* sizeInBytes);
};
struct IAttributeList {
  const IAttributeListVtbl* lpVtbl;
};

struct IHostApplication;
// createInstance takes the class ID and then the interface ID, both as raw bytes. This is how a
// plugin obtains an IMessage from its host.
struct IHostApplicationVtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(IHostApplication)
  tresult (*getName)(IHostApplication* self, char16* name);
  tresult (*createInstance)(IHostApplication* self, char8* cid, char8* iid, void** obj);
};
struct IHostApplication {
  const IHostApplicationVtbl* lpVtbl;
};

struct IProcessContextRequirements;
// The uint32 returned is a set of flag bits, not a tresult, so 0 means that nothing is required.
struct IProcessContextRequirementsVtbl {
  SONDREL_VST3_FUNKNOWN_SLOTS(IProcessContextRequirements)
  uint32 (*getProcessContextRequirements)(IProcessContextRequirements* self);
};
struct IProcessContextRequirements {
  const IProcessContextRequirementsVtbl* lpVtbl;
};

}  // namespace sondrel::vst3

}  // extern "C"

namespace sondrel::vst3 {

// Slot counts, checked against the tables above.
static_assert(sizeof(FUnknownVtbl) == 3 * sizeof(void*));
// 3 common slots plus initialize and terminate. A slot added or lost in a shared macro changes the
// size of each table using it and stops the build here.
static_assert(sizeof(IPluginBaseVtbl) == 5 * sizeof(void*));
static_assert(sizeof(IPluginFactoryVtbl) == 7 * sizeof(void*));
static_assert(sizeof(IPluginFactory2Vtbl) == 8 * sizeof(void*));
// 3 common, 4 factory and 3 own slots make 10, or 80 bytes with 8-byte pointers. The sum checks
// the count only; two slots swapped would give the same size.
static_assert(sizeof(IPluginFactory3Vtbl) == 10 * sizeof(void*));
static_assert(sizeof(IComponentVtbl) == 14 * sizeof(void*));
static_assert(sizeof(IAudioProcessorVtbl) == 11 * sizeof(void*));
// 3 common slots, 2 from IPluginBase and 13 of its own, which puts createView last, in slot 17.
static_assert(sizeof(IEditControllerVtbl) == 18 * sizeof(void*));
static_assert(sizeof(IEditController2Vtbl) == 6 * sizeof(void*));
static_assert(sizeof(IComponentHandlerVtbl) == 7 * sizeof(void*));
static_assert(sizeof(IComponentHandler2Vtbl) == 7 * sizeof(void*));
static_assert(sizeof(IBStreamVtbl) == 7 * sizeof(void*));
static_assert(sizeof(ISizeableStreamVtbl) == 5 * sizeof(void*));
static_assert(sizeof(IParameterChangesVtbl) == 6 * sizeof(void*));
static_assert(sizeof(IParamValueQueueVtbl) == 7 * sizeof(void*));
static_assert(sizeof(IEventListVtbl) == 6 * sizeof(void*));
// 3 common slots and 12 of its own.
static_assert(sizeof(IUnitInfoVtbl) == 15 * sizeof(void*));
static_assert(sizeof(IUnitHandlerVtbl) == 5 * sizeof(void*));
static_assert(sizeof(IMidiMappingVtbl) == 4 * sizeof(void*));
static_assert(sizeof(IPlugViewVtbl) == 15 * sizeof(void*));
static_assert(sizeof(IPlugFrameVtbl) == 4 * sizeof(void*));
static_assert(sizeof(IPlugViewContentScaleSupportVtbl) == 4 * sizeof(void*));
static_assert(sizeof(IEventHandlerVtbl) == 4 * sizeof(void*));
static_assert(sizeof(ITimerHandlerVtbl) == 4 * sizeof(void*));
static_assert(sizeof(IRunLoopVtbl) == 7 * sizeof(void*));
static_assert(sizeof(IConnectionPointVtbl) == 6 * sizeof(void*));
static_assert(sizeof(IMessageVtbl) == 6 * sizeof(void*));
static_assert(sizeof(IAttributeListVtbl) == 11 * sizeof(void*));
static_assert(sizeof(IHostApplicationVtbl) == 5 * sizeof(void*));
static_assert(sizeof(IProcessContextRequirementsVtbl) == 4 * sizeof(void*));

}  // namespace sondrel::vst3
