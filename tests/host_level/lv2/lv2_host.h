// A small LV2 host for the tests: loads a built module, maps URIDs, offers the
// block-length options, and runs one instance over stereo buffers.
#pragma once

#include <dlfcn.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zarnek::lv2test {

class UridMap {
 public:
  LV2_URID Map(const std::string& uri) {
    auto [it, added] = ids_.emplace(uri, static_cast<LV2_URID>(ids_.size() + 1));
    return it->second;
  }
  LV2_URID_Map* Feature() { return &map_; }

 private:
  static LV2_URID mapCallback(LV2_URID_Map_Handle handle, const char* uri) {
    return static_cast<UridMap*>(handle)->Map(uri);
  }
  std::map<std::string, LV2_URID> ids_;
  LV2_URID_Map map_{this, mapCallback};
};

// The module at `path`, open for the test's life.
inline const LV2_Descriptor* DescriptorAt(const char* path, std::uint32_t index) {
  void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  auto entry =
      reinterpret_cast<const LV2_Descriptor* (*)(std::uint32_t)>(dlsym(handle, "lv2_descriptor"));
  return entry != nullptr ? entry(index) : nullptr;
}

// The features a host gives: urid:map and, when maxBlock > 0, the options
// with that maximum block length.
class HostFeatures {
 public:
  HostFeatures(bool withMap, std::int32_t maxBlock) : maxBlock_(maxBlock) {
    if (withMap) {
      mapFeature_ = {LV2_URID__map, map.Feature()};
      list_.push_back(&mapFeature_);
    }
    if (withMap && maxBlock > 0) {
      options_[0] = {LV2_OPTIONS_INSTANCE,
                     0,
                     map.Map(LV2_BUF_SIZE__maxBlockLength),
                     sizeof(std::int32_t),
                     map.Map(LV2_ATOM__Int),
                     &maxBlock_};
      options_[1] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
      optionsFeature_ = {LV2_OPTIONS__options, options_};
      list_.push_back(&optionsFeature_);
    }
    list_.push_back(nullptr);
  }
  const LV2_Feature* const* Get() const { return list_.data(); }

  UridMap map;

 private:
  std::int32_t maxBlock_;
  LV2_Feature mapFeature_{};
  LV2_Options_Option options_[2]{};
  LV2_Feature optionsFeature_{};
  std::vector<const LV2_Feature*> list_;
};

// One instance with stereo buffers on ports 0..3 and one value per control
// port after them.
class StereoInstance {
 public:
  StereoInstance(const LV2_Descriptor* descriptor, double rate, const HostFeatures& features,
                 std::uint32_t controlPorts)
      : controls(controlPorts, 0.0f), descriptor_(descriptor) {
    handle_ = descriptor->instantiate(descriptor, rate, "", features.Get());
  }
  ~StereoInstance() {
    if (handle_ == nullptr) return;
    if (active_) descriptor_->deactivate(handle_);
    descriptor_->cleanup(handle_);
  }
  StereoInstance(const StereoInstance&) = delete;
  StereoInstance& operator=(const StereoInstance&) = delete;

  bool Ok() const { return handle_ != nullptr; }
  LV2_Handle Handle() const { return handle_; }

  // Connects everything for blocks of up to `frames` and activates.
  void Start(std::size_t frames) {
    for (auto& b : in) b.assign(frames, 0.0f);
    for (auto& b : out) b.assign(frames, 0.0f);
    for (std::uint32_t c = 0; c < 2; ++c) {
      descriptor_->connect_port(handle_, c, in[c].data());
      descriptor_->connect_port(handle_, 2 + c, out[c].data());
    }
    for (std::uint32_t i = 0; i < controls.size(); ++i) {
      descriptor_->connect_port(handle_, 4 + i, &controls[i]);
    }
    descriptor_->activate(handle_);
    active_ = true;
  }
  void Run(std::uint32_t frames) { descriptor_->run(handle_, frames); }

  const LV2_State_Interface* State() const {
    return static_cast<const LV2_State_Interface*>(
        descriptor_->extension_data(LV2_STATE__interface));
  }

  std::vector<float> in[2];
  std::vector<float> out[2];
  std::vector<float> controls;

 private:
  const LV2_Descriptor* descriptor_;
  LV2_Handle handle_ = nullptr;
  bool active_ = false;
};

}  // namespace zarnek::lv2test
