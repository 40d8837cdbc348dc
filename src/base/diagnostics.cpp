/*
 * Captures the call stack and writes a failure report to standard error. The unwinder calls
 * collectFrame for each frame to fill a StackTrace, which is then formatted into a fixed buffer on
 * the stack and handed over in one write. Text that does not fit is dropped, so a long trace loses
 * its last frames first.
 */
#include "base/diagnostics.h"

#include <unwind.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "base/diagnostics_platform.h"

namespace zarnek::base {

namespace {

// Text built in place, cut silently when full; nothing here allocates.
class FixedText {
 public:
  FixedText(char* storage, std::size_t capacity) : data_(storage), capacity_(capacity) {}

  // size_ never exceeds capacity_, so the subtraction cannot wrap.
  void Append(std::string_view text) {
    std::size_t room = capacity_ - size_;
    std::size_t take = text.size() < room ? text.size() : room;
    for (std::size_t i = 0; i < take; ++i) data_[size_ + i] = text[i];
    size_ += take;
  }
  void AppendHex(std::uintptr_t value) {
    // Two digits per byte plus "0x". Digits are filled in from the end, lowest first, with n
    // counting those used; the do loop makes zero print as 0x0.
    char digits[2 + 2 * sizeof value];
    std::size_t n = 0;
    do {
      digits[sizeof digits - 1 - n++] = "0123456789abcdef"[value & 0xF];
      value >>= 4;
    } while (value != 0);
    digits[sizeof digits - 1 - n++] = 'x';
    digits[sizeof digits - 1 - n++] = '0';
    Append(std::string_view(digits + sizeof digits - n, n));
  }
  void AppendDecimal(unsigned value) {
    char digits[16];
    std::size_t n = 0;
    do {
      digits[sizeof digits - 1 - n++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    Append(std::string_view(digits + sizeof digits - n, n));
  }
  std::string_view View() const { return {data_, size_}; }

 private:
  char* data_;
  std::size_t capacity_;
  std::size_t size_ = 0;
};

struct FrameCollector {
  StackTrace* trace;
  int skip;
};

_Unwind_Reason_Code collectFrame(_Unwind_Context* context, void* arg) {
  auto* collector = static_cast<FrameCollector*>(arg);
  StackTrace& trace = *collector->trace;
  // Any result other than _URC_NO_REASON ends the walk, so a full trace stops it here.
  if (trace.count >= StackTrace::kMaxFrames) return _URC_END_OF_STACK;
  auto ip = _Unwind_GetIP(context);
  // A frame without an address is passed over and does not use up the skip count.
  if (ip == 0) return _URC_NO_REASON;
  if (collector->skip > 0) {
    --collector->skip;
    return _URC_NO_REASON;
  }
  trace.frames[trace.count++] = reinterpret_cast<void*>(ip);
  return _URC_NO_REASON;
}

// One line per frame: "#n 0xADDR symbol+0xOFF (module+0xOFF)", as far as the
// platform tells.
void appendStackTrace(FixedText& out, const StackTrace& trace) {
  for (int i = 0; i < trace.count; ++i) {
    auto address = reinterpret_cast<std::uintptr_t>(trace.frames[i]);
    out.Append("#");
    out.AppendDecimal(static_cast<unsigned>(i));
    out.Append(" ");
    out.AppendHex(address);
    const FrameOrigin origin = DescribeFrame(trace.frames[i]);
    if (origin.symbol != nullptr) {
      out.Append(" ");
      out.Append(origin.symbol);
      out.Append("+");
      // The offset is relative to the symbol: 0x401234 in a symbol starting at 0x401200 prints
      // +0x34. In a calling frame the address is normally the return address, just after the call.
      out.AppendHex(address - origin.symbolStart);
    }
    if (origin.module != nullptr) {
      out.Append(" (");
      out.Append(origin.module);
      out.Append("+");
      out.AppendHex(address - origin.moduleStart);
      out.Append(")");
    }
    out.Append("\n");
  }
}

}  // namespace

// Not inlined, so that the frame skipped below is always this function's.
__attribute__((noinline)) void CaptureStack(StackTrace& trace) noexcept {
  // Reset first, so a trace that is used again does not keep old frames.
  trace.count = 0;
  FrameCollector collector{&trace, 1};
  _Unwind_Backtrace(collectFrame, &collector);
}

void WriteFailureBlock(std::string_view label, std::string_view description,
                       const StackTrace* trace) noexcept {
  // Saved before any other work and put back at the end, so reporting does not disturb the
  // caller's error code.
  int savedErrno = errno;
  char storage[8192];
  // Two bytes are held back from the text, so the closing line feed has a place even when the
  // block is full.
  FixedText block(storage, sizeof storage - 2);
  block.Append("zarnek: panic in ");
  block.Append(label);
  block.Append(": ");
  block.Append(description);
  block.Append("\n");
  StackTrace here;
  // Without a trace from the caller, the stack is taken at this point and so shows where the
  // report was made.
  if (trace == nullptr) {
    CaptureStack(here);
    trace = &here;
  }
  appendStackTrace(block, *trace);
  // The block always ends with the line feed after the trace, even when cut.
  std::string_view text = block.View();
  storage[text.size()] = '\n';
  WriteToStderr(std::string_view(storage, text.size() + 1));
  errno = savedErrno;
}

}  // namespace zarnek::base
