/*
 * Serves IPlugFrame through a table of static functions, each of which gets its frame back from
 * the raw self pointer with ThisFace::Of. The frame keeps one reference to its run loop from
 * constructor to destructor.
 */
#include "host/plug_frame.h"

#include "vst3/view_interfaces.h"

namespace zarnek::host {

const vst3::IPlugFrameVtbl PlugFrame::kTable = {queryInterface, ThisFace::AddRef, ThisFace::Release,
                                                resizeView};

PlugFrame::PlugFrame(RunLoop* runLoop) : face_{{&kTable}, this}, runLoop_(runLoop) {
  if (runLoop_ != nullptr) runLoop_->AddRef();
}

PlugFrame::~PlugFrame() {
  if (runLoop_ != nullptr) runLoop_->Release();
}

vst3::tresult PlugFrame::queryInterface(void* self, const vst3::char8* iid, void** obj) {
  PlugFrame& frame = ThisFace::Of(self);
  // The run loop answers with its own interface, and the added reference belongs to the caller.
  if (obj != nullptr && iid != nullptr && frame.runLoop_ != nullptr &&
      vst3::SameTUID(iid, vst3::IID_IRunLoop)) {
    frame.runLoop_->AddRef();
    *obj = frame.runLoop_->Get();
    return vst3::kResultOk;
  }
  return QueryOne(frame, self, iid, obj, vst3::IID_IPlugFrame);
}

vst3::tresult PlugFrame::resizeView(void* self, vst3::IPlugView* view, vst3::ViewRect* rect) {
  PlugFrame& frame = ThisFace::Of(self);
  if (view == nullptr || rect == nullptr) return vst3::kInvalidArgument;
  // A request is recorded even when the answer will be a refusal.
  frame.requests_.push_back(*rect);
  if (frame.answer_ == vst3::kResultOk) view->lpVtbl->onSize(view, rect);
  if (frame.hook_) frame.hook_(view);
  // Read after the hook, so an AnswerResize made inside the hook already counts for this request.
  return frame.answer_;
}

}  // namespace zarnek::host
