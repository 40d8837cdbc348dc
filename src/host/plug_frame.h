// The host's plug frame (IPlugFrame), which a view asks for a new size. It
// answers resizeView as a host does: when it agrees it resizes the view
// (calls its onSize) before answering. It offers a run loop when given one.
#pragma once

#include <functional>
#include <vector>

#include "host/host_object.h"
#include "host/run_loop.h"
#include "vst3/view_interfaces.h"

namespace zarnek::host {

class PlugFrame final : public HostObject {
 public:
  // `runLoop` may be null: the frame then offers no IRunLoop. The frame holds
  // a reference to it.
  explicit PlugFrame(RunLoop* runLoop = nullptr);

  vst3::IPlugFrame* Get() { return &face_.iface; }
  // The rectangles the view asked for, in order.
  const std::vector<vst3::ViewRect>& Requests() const { return requests_; }
  // resizeView answers `answer` from now on (kResultOk: agree and resize).
  void AnswerResize(vst3::tresult answer) { answer_ = answer; }
  // Runs inside resizeView before it answers (a host closing the view there).
  void DuringResize(std::function<void(vst3::IPlugView*)> hook) { hook_ = std::move(hook); }

 private:
  using ThisFace = Face<vst3::IPlugFrame, PlugFrame>;

  ~PlugFrame() override;

  static vst3::tresult queryInterface(void* self, const vst3::char8* iid, void** obj);
  static vst3::tresult resizeView(void* self, vst3::IPlugView* view, vst3::ViewRect* rect);
  static const vst3::IPlugFrameVtbl kTable;

  ThisFace face_;
  RunLoop* runLoop_;
  std::vector<vst3::ViewRect> requests_;
  vst3::tresult answer_ = vst3::kResultOk;
  std::function<void(vst3::IPlugView*)> hook_;
};

}  // namespace zarnek::host
