// The host's bus and parameter records, written in place from the model: the
// numbers as they are, the texts by the UTF-16 field rule (cut to the field,
// never inside a surrogate pair, units after the terminator left as they were).
#pragma once

#include "framework/bus/bus.h"
#include "framework/param/parameter.h"
#include "vst3/records.h"

namespace zarnek::bridge {

// flags: kDefaultActive when the bus is active by default.
void WriteBusInfo(const bus::Info& bus, vst3::BusInfo& info);

void WriteParameterInfo(const param::Parameter& parameter, vst3::ParameterInfo& info);

}  // namespace zarnek::bridge
