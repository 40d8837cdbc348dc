#include "bridge/core/info_records.h"

#include <iterator>

#include "base/utf.h"
#include "vst3/constants.h"

namespace zarnek::bridge {

void WriteBusInfo(const bus::Info& bus, vst3::BusInfo& info) {
  info.mediaType = bus.MediaType;
  info.direction = bus.Direction;
  info.channelCount = bus.ChannelCount;
  base::putUTF16(info.name, std::size(info.name), bus.Name);
  info.busType = bus.BusType;
  info.flags = bus.DefaultActive() ? vst3::kDefaultActive : 0;
}

void WriteParameterInfo(const param::Parameter& parameter, vst3::ParameterInfo& info) {
  info.id = parameter.ID;
  base::putUTF16(info.title, std::size(info.title), parameter.Name);
  base::putUTF16(info.shortTitle, std::size(info.shortTitle), parameter.ShortName);
  base::putUTF16(info.units, std::size(info.units), parameter.Unit);
  info.stepCount = parameter.StepCount;
  info.defaultNormalizedValue = parameter.DefaultValue;
  info.unitId = parameter.UnitID;
  info.flags = static_cast<vst3::int32>(parameter.Flags);
}

}  // namespace zarnek::bridge
