#include "editor/gain_editor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "editor/editor_gain.h"

namespace zarnek::examples {

namespace {

constexpr std::int64_t kEventInterval = 30 * 1000000;  // nanoseconds
constexpr double kKeyStep = 0.05;
constexpr plugin::EditorSize kMinSize{160, 60};
constexpr plugin::EditorSize kMaxSize{1600, 600};

std::string percentLabel(double normalized) {
  char digits[8];
  // to_chars writes no terminator, so the returned end pointer delimits the text: 0.456 rounds to
  // 46 and gives "Gain 46 %".
  auto end =
      std::to_chars(digits, digits + sizeof digits, static_cast<int>(std::lround(normalized * 100)))
          .ptr;
  return "Gain " + std::string(digits, end) + " %";
}

}  // namespace

GainEditor::GainEditor(plugin::EditorContext& context, std::shared_ptr<param::Parameter> gain)
    : context_(context), gain_(std::move(gain)) {}

// The timer callback captures this, so it has to be stopped before the members go away.
GainEditor::~GainEditor() { Remove(); }

bool GainEditor::SupportsPlatform(plugin::EditorPlatform platform) {
  return platform == EditorWindowPlatform();
}

base::Error GainEditor::Attach(plugin::EditorPlatform, std::uintptr_t parent) {
  auto window = OpenEditorWindow(parent, size_);
  if (!window.Ok()) return window.error;
  window_ = std::move(window.value);
  value_ = gain_->GetNormalized();
  // Without a timer (a Linux host without a run loop) the editor still shows
  // its first picture and the changes it is told of, it just does not see
  // the window's exposure and wheel events.
  base::Result<plugin::StopTimer> timer =
      context_.StartTimer(kEventInterval, [this] { pumpEvents(); });
  if (timer.Ok()) stopEvents_ = std::move(timer.value);
  draw();
  return {};
}

base::Error GainEditor::Resize(plugin::EditorSize size) {
  // Before Attach there is no window yet; the stored size is then the one it opens with.
  size_ = size;
  if (window_ != nullptr) window_->Resize(size);
  stale_ = true;
  return {};
}

void GainEditor::Remove() {
  if (stopEvents_) std::exchange(stopEvents_, nullptr)();
  window_.reset();
}

plugin::EditorSize GainEditor::ConstrainSize(plugin::EditorSize proposed) {
  return {std::clamp(proposed.width, kMinSize.width, kMaxSize.width),
          std::clamp(proposed.height, kMinSize.height, kMaxSize.height)};
}

base::Error GainEditor::SetScaleFactor(float factor) {
  scale_ = factor;
  stale_ = true;
  return {};
}

void GainEditor::OnFocus(bool focused) {
  focused_ = focused;
  stale_ = true;
}

bool GainEditor::OnKey(plugin::EditorKey key, bool down) {
  double step = 0;
  if (key.character == '+' || key.character == '=') step = kKeyStep;
  if (key.character == '-') step = -kKeyStep;
  if (step == 0) return false;
  if (down) edit(value_ + step);
  return true;
}

bool GainEditor::OnWheel(float distance) {
  if (!std::isfinite(distance) || distance == 0) return false;
  edit(value_ + kKeyStep * distance);
  return true;
}

void GainEditor::ParameterChanged(std::uint32_t paramID, double normalized) {
  if (paramID != kEditorGainID) return;
  value_ = normalized;
  draw();
}

void GainEditor::pumpEvents() {
  if (window_ == nullptr) return;
  EditorWindow::Events events = window_->Pump();
  if (events.exposed) stale_ = true;
  // Hosts that do not forward the wheel or keys leave them to the window.
  if (events.steps != 0) edit(value_ + kKeyStep * events.steps);
  if (stale_) draw();
}

void GainEditor::draw() {
  if (window_ == nullptr) return;
  window_->Draw(value_, percentLabel(value_), focused_, scale_);
  stale_ = false;
}

void GainEditor::edit(double normalized) {
  const double clamped = std::clamp(normalized, 0.0, 1.0);
  if (base::Error refused = context_.parameters.PerformEdit(kEditorGainID, clamped)) return;
  // The host may have removed the view inside PerformEdit; draw() and the
  // tick find no window then.
  value_ = clamped;
  draw();
}

}  // namespace zarnek::examples
