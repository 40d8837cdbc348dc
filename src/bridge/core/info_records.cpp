/*
 * Both functions only read the model and overwrite the fields of a record the caller supplies.
 */
#include "bridge/core/info_records.h"

#include <iterator>

#include "base/utf.h"
#include "vst3/constants.h"

namespace zarnek::bridge {

void WriteBusInfo(const bus::Info& bus, vst3::BusInfo& info) {
  info.mediaType = bus.mediaType;
  info.direction = bus.direction;
  info.channelCount = bus.channelCount;
  // std::size counts array elements, not bytes, so the limit follows the field's declaration in
  // the record.
  base::PutUTF16(info.name, std::size(info.name), bus.name);
  info.busType = bus.busType;
  // Assigned rather than or-ed in, so a bus that is not active by default ends with 0 whatever the
  // record held before.
  info.flags = bus.DefaultActive() ? vst3::kDefaultActive : 0;
}

void WriteParameterInfo(const param::Parameter& parameter, vst3::ParameterInfo& info) {
  info.id = parameter.id;
  base::PutUTF16(info.title, std::size(info.title), parameter.name);
  base::PutUTF16(info.shortTitle, std::size(info.shortTitle), parameter.shortName);
  base::PutUTF16(info.units, std::size(info.units), parameter.unit);
  info.stepCount = parameter.stepCount;
  info.defaultNormalizedValue = parameter.defaultValue;
  info.unitId = parameter.unitID;
  info.flags = static_cast<vst3::int32>(parameter.flags);
}

}  // namespace zarnek::bridge
