// Constants of the binary interface: flags, enumerations, sizes and strings.
#pragma once

#include "vst3/types.h"

namespace zarnek::vst3 {

// ProcessContext::state bits.
inline constexpr uint32 kPlaying = 1u << 1;
inline constexpr uint32 kCycleActive = 1u << 2;
inline constexpr uint32 kRecording = 1u << 3;
// The Valid bits tell which fields of the context the host has filled in; test the bit before
// reading its field.
inline constexpr uint32 kSystemTimeValid = 1u << 8;
inline constexpr uint32 kContTimeValid = 1u << 17;
inline constexpr uint32 kProjectTimeMusicValid = 1u << 9;
inline constexpr uint32 kBarPositionValid = 1u << 11;
// Separate from kCycleActive: this one vouches for the cycle's start and end positions, the other
// says that looping is switched on.
inline constexpr uint32 kCycleValid = 1u << 12;
inline constexpr uint32 kTempoValid = 1u << 10;
inline constexpr uint32 kTimeSigValid = 1u << 13;
inline constexpr uint32 kChordValid = 1u << 18;
inline constexpr uint32 kSmpteValid = 1u << 14;
inline constexpr uint32 kClockValid = 1u << 15;

// FrameRate::flags.
inline constexpr uint32 kPullDownRate = 1u << 0;
// Combines with kPullDownRate: both set gives 3, so test the bits one by one and not the whole
// value.
inline constexpr uint32 kDropRate = 1u << 1;

// Event::type.
inline constexpr uint16 kNoteOnEvent = 0;
// Note-on is 0 and note-off 1 here, the reverse of midi::EventType, and poly pressure is 3 against
// 2. Convert by name; a cast would swap note starts and ends.
inline constexpr uint16 kNoteOffEvent = 1;
inline constexpr uint16 kDataEvent = 2;
inline constexpr uint16 kPolyPressureEvent = 3;
inline constexpr uint16 kNoteExpressionValueEvent = 4;
inline constexpr uint16 kNoteExpressionTextEvent = 5;
inline constexpr uint16 kChordEvent = 6;
inline constexpr uint16 kScaleEvent = 7;
// The largest uint16, far from the consecutive values above, so a table indexed by event type
// cannot cover it cheaply.
inline constexpr uint16 kLegacyMIDICCOutEvent = 65535;

// Event::flags.
inline constexpr uint16 kIsLive = 1u << 0;
inline constexpr uint16 kUserReserved1 = 1u << 14;
inline constexpr uint16 kUserReserved2 = 1u << 15;

// DataEvent::type.
inline constexpr uint32 kMidiSysEx = 0;

// Media types, bus directions, bus types, bus flags and I/O modes.
inline constexpr int32 kAudio = 0;
// Media types, directions and bus types are all plain int32 with values 0 and 1, so the compiler
// does not notice swapped arguments: getBusInfo(self, kEvent, kInput, ...) and getBusInfo(self,
// kInput, kEvent, ...) both compile, but the second asks for audio outputs.
inline constexpr int32 kEvent = 1;
// A count and not a media type: valid types are those from 0 up to but not including 2.
inline constexpr int32 kNumMediaTypes = 2;
inline constexpr int32 kInput = 0;
inline constexpr int32 kOutput = 1;
inline constexpr int32 kMain = 0;
inline constexpr int32 kAux = 1;
inline constexpr uint32 kDefaultActive = 1u << 0;
inline constexpr uint32 kIsControlVoltage = 1u << 1;
inline constexpr int32 kSimple = 0;
inline constexpr int32 kAdvanced = 1;
inline constexpr int32 kOfflineProcessing = 2;

// Process modes and sample sizes.
inline constexpr int32 kRealtime = 0;
inline constexpr int32 kPrefetch = 1;
inline constexpr int32 kOffline = 2;
inline constexpr int32 kSample32 = 0;
// A symbolic code, not a width: 1 stands for 64-bit samples and 0 for 32-bit ones.
inline constexpr int32 kSample64 = 1;

// Tail lengths.
inline constexpr uint32 kNoTail = 0;
// A marker and not a length. Adding to it wraps in 32 bits, and adding 1 would give 0, which is
// kNoTail, so compare with it before any arithmetic.
inline constexpr uint32 kInfiniteTail = 0xFFFFFFFFu;

// PClassInfo2::classFlags.
inline constexpr uint32 kDistributable = 1u << 0;
inline constexpr uint32 kSimpleModeSupported = 1u << 1;

// ParameterInfo::flags (kNoFlags is also the empty PFactoryInfo::flags).
inline constexpr int32 kNoFlags = 0;
inline constexpr int32 kCanAutomate = 1 << 0;
inline constexpr int32 kIsReadOnly = 1 << 1;
inline constexpr int32 kIsWrapAround = 1 << 2;
inline constexpr int32 kIsList = 1 << 3;
inline constexpr int32 kIsHidden = 1 << 4;
inline constexpr int32 kIsProgramChange = 1 << 15;
// Bit 16 needs more than a 16-bit integer. Flags combine, so an automatable bypass is 65536 + 1 =
// 65537.
inline constexpr int32 kIsBypass = 1 << 16;
// Reserved to mean that there is no parameter, so no real parameter may use this ID.
inline constexpr ParamID kNoParamId = 0xFFFFFFFFu;

// IComponentHandler::restartComponent flags.
inline constexpr int32 kReloadComponent = 1 << 0;
inline constexpr int32 kIoChanged = 1 << 1;
inline constexpr int32 kParamValuesChanged = 1 << 2;
// Several changes can go into one call: kLatencyChanged | kParamTitlesChanged is 8 + 16 = 24.
inline constexpr int32 kLatencyChanged = 1 << 3;
inline constexpr int32 kParamTitlesChanged = 1 << 4;
inline constexpr int32 kMidiCCAssignmentChanged = 1 << 5;
inline constexpr int32 kNoteExpressionChanged = 1 << 6;
inline constexpr int32 kIoTitlesChanged = 1 << 7;
inline constexpr int32 kPrefetchableSupportChanged = 1 << 8;
inline constexpr int32 kRoutingInfoChanged = 1 << 9;
inline constexpr int32 kKeyswitchChanged = 1 << 10;

// Units and programs.
inline constexpr int32 kRootUnitId = 0;
// The parent given for the root unit itself; 0 cannot serve, because it is the root's own ID.
inline constexpr int32 kNoParentUnitId = -1;
inline constexpr int32 kNoProgramListId = -1;
inline constexpr int32 kAllProgramInvalid = -1;

// IBStream::seek modes.
inline constexpr int32 kIBSeekSet = 0;
inline constexpr int32 kIBSeekCur = 1;
inline constexpr int32 kIBSeekEnd = 2;

// PFactoryInfo::flags and field sizes.
inline constexpr int32 kClassesDiscardable = 1 << 0;
inline constexpr int32 kLicenseCheck = 1 << 1;
// Bit 2 is skipped, so the flags are 1, 2, 8 and 16.
inline constexpr int32 kComponentNonDiscardable = 1 << 3;
inline constexpr int32 kUnicode = 1 << 4;
inline constexpr int32 kURLSize = 256;
inline constexpr int32 kEmailSize = 128;
// The field sizes count the terminating null, so a name holds at most 63 characters.
inline constexpr int32 kNameSize = 64;

// PClassInfo values and field sizes.
inline constexpr int32 kManyInstances = 0x7FFFFFFF;
inline constexpr int32 kCategorySize = 32;
inline constexpr int32 kVendorSize = 64;
inline constexpr int32 kVersionSize = 64;
// Holds all subcategories in one string, joined by '|', with room for 127 characters in total.
inline constexpr int32 kSubCategoriesSize = 128;

// Strings.
inline constexpr char kVstVersionString[] = "VST 3.7.14";
inline constexpr char kVstAudioEffectClass[] = "Audio Module Class";
// Category strings are matched exactly, so spelling and case matter. This one has 26 characters
// and fits kCategorySize with its null.
inline constexpr char kVstComponentControllerClass[] = "Component Controller Class";
inline constexpr char kFx[] = "Fx";
inline constexpr char kEditor[] = "editor";
// Names the kind of parent handle an editor is given on X11: a window ID passed in the pointer
// argument, not a pointer to follow.
inline constexpr char kPlatformTypeX11EmbedWindowID[] = "X11EmbedWindowID";

// Speakers (bits of a speaker arrangement).
inline constexpr Speaker kSpeakerL = 1ull << 0;
inline constexpr Speaker kSpeakerR = 1ull << 1;
inline constexpr Speaker kSpeakerC = 1ull << 2;
inline constexpr Speaker kSpeakerLfe = 1ull << 3;
inline constexpr Speaker kSpeakerLs = 1ull << 4;
inline constexpr Speaker kSpeakerRs = 1ull << 5;
// The side speakers continue at bit 9, not 6: positions are fixed by the interface and cannot be
// renumbered.
inline constexpr Speaker kSpeakerSl = 1ull << 9;
inline constexpr Speaker kSpeakerSr = 1ull << 10;
// Mono has a bit of its own, so a mono arrangement shares no speaker with stereo or with the
// centre.
inline constexpr Speaker kSpeakerM = 1ull << 19;

namespace SpeakerArr {

inline constexpr SpeakerArrangement kEmpty = 0;
inline constexpr SpeakerArrangement kMono = kSpeakerM;
inline constexpr SpeakerArrangement kStereo = kSpeakerL | kSpeakerR;
inline constexpr SpeakerArrangement k40Music = kSpeakerL | kSpeakerR | kSpeakerLs | kSpeakerRs;
// Channels follow ascending bit order, not the order written here: the centre, bit 2, comes third,
// between right and left surround.
inline constexpr SpeakerArrangement k50 = k40Music | kSpeakerC;
inline constexpr SpeakerArrangement k51 = k50 | kSpeakerLfe;
inline constexpr SpeakerArrangement k70Music = k50 | kSpeakerSl | kSpeakerSr;
inline constexpr SpeakerArrangement k71Music = k70Music | kSpeakerLfe;

// The number of channels of an arrangement: one per speaker bit.
constexpr int32 GetChannelCount(SpeakerArrangement arrangement) {
  int32 count = 0;
  // Each step clears the lowest set bit, so the loop runs once per speaker. For k40Music, 51 goes
  // to 50, 48, 32 and 0, giving 4; kEmpty gives 0.
  for (; arrangement != 0; arrangement &= arrangement - 1) ++count;
  return count;
}

}  // namespace SpeakerArr

static_assert(SpeakerArr::kStereo == 3 && SpeakerArr::k40Music == 51 && SpeakerArr::k50 == 55);
// Checks the composed masks while compiling: 55 + 8 = 63, 55 + 512 + 1024 = 1591, and 1591 + 8 =
// 1599.
static_assert(SpeakerArr::k51 == 63 && SpeakerArr::k70Music == 1591 &&
              SpeakerArr::k71Music == 1599);
static_assert(SpeakerArr::kMono == 524288);
// Pins flags whose bits stand out of sequence in the list above, where a slip would be easy to
// miss.
static_assert(kContTimeValid == 131072 && kChordValid == 262144 && kClockValid == 32768);

}  // namespace zarnek::vst3
