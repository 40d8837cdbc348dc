// The two faces of a context, checked by the compiler: what fills, narrows
// and clears a context compiles through ContextControl and not through the
// Context a processor is handed, while a processor can still read the block,
// write samples and queue output events. Each check that something is refused
// has a twin showing the same expression is well-formed on the core's face, so
// a mistyped expression cannot pass for a refused one.
#include <cstdint>
#include <vector>

#include "framework/process/context.h"
#include "framework/process/context_control.h"
#include "framework/process/multibus.h"
#include "midi/events.h"

namespace zarnek::process {
namespace {

template <class C>
concept setsNumSamples = requires(C& c) {
  c.SetNumSamples(std::int64_t{1});
};
template <class C>
concept addsParameterChanges = requires(C& c) {
  c.AddParameterChange(1u, 0.5, std::int64_t{0});
};
template <class C>
concept sortsParameterChanges = requires(C& c) {
  c.SortParameterChanges();
};
template <class C>
concept resetsParameterChanges = requires(C& c) {
  c.ResetParameterChanges();
};
template <class C>
concept appliesParameterChanges = requires(C& c, const ParameterChange& p) {
  c.ApplyParameterChange(p);
};
template <class C>
concept publishesInputEvents = requires(C& c, const midi::Event& e) {
  c.AddInputEvent(e);
};
template <class C>
concept clearsEvents = requires(C& c) {
  c.ClearAllEvents();
};
template <class C>
concept clearsInputEvents = requires(C& c) {
  c.ClearInputEvents();
};
template <class C>
concept clearsOutputEvents = requires(C& c) {
  c.ClearOutputEvents();
};
template <class C>
concept drainsOutputEvents = requires(C& c, std::vector<midi::Event>& out) {
  c.AppendOutputEvents(out);
};
template <class C>
concept reservesEvents = requires(C& c) {
  c.ReserveInputEvents(std::size_t{1});
  c.ReserveOutputEvents(std::size_t{1});
};
template <class C>
concept fillsEventQueues = requires(C& c, const midi::Event& e) {
  c.Events().AddInputEvent(e);
};

static_assert(!setsNumSamples<Context> && setsNumSamples<const ContextControl>);
static_assert(!addsParameterChanges<Context> && addsParameterChanges<const ContextControl>);
static_assert(!sortsParameterChanges<Context> && sortsParameterChanges<const ContextControl>);
static_assert(!resetsParameterChanges<Context> && resetsParameterChanges<const ContextControl>);
static_assert(!appliesParameterChanges<Context> && appliesParameterChanges<const ContextControl>);
static_assert(!publishesInputEvents<Context> && publishesInputEvents<const ContextControl>);
static_assert(!clearsEvents<Context> && clearsEvents<const ContextControl>);
static_assert(!clearsInputEvents<Context> && clearsInputEvents<const ContextControl>);
static_assert(!clearsOutputEvents<Context> && clearsOutputEvents<const ContextControl>);
static_assert(!drainsOutputEvents<Context> && drainsOutputEvents<const ContextControl>);
static_assert(!reservesEvents<Context> && reservesEvents<const ContextControl>);
static_assert(!fillsEventQueues<Context> && fillsEventQueues<const ContextControl>);

// The views, rate, transport and bus lists are read-only on the processor's face.
template <class C>
concept replacesViews = requires(C& c, ChannelList& v) {
  c.input = v;
  c.output = v;
};
template <class C>
concept resizesViews = requires(C& c) {
  c.input.clear();
};
template <class C>
concept setsRate = requires(C& c) {
  c.sampleRate = 1.0;
};
template <class C>
concept setsTransport = requires(C& c) {
  c.transport.tempo = 1.0;
};
template <class C>
concept replacesBuses = requires(C& c) {
  c.buses = nullptr;
};
template <class B>
concept growsBusLists = requires(B& b, const BusBuffers& bus) {
  b.inputBuses.push_back(bus);
};
template <class B>
concept renamesLayout = requires(B& b) {
  b.busConfig = nullptr;
};

static_assert(!replacesViews<Context> && !resizesViews<Context>);
static_assert(!setsRate<Context> && !setsTransport<Context> && !replacesBuses<Context>);
static_assert(!growsBusLists<MultiBusContext> && !renamesLayout<MultiBusContext>);

template <class C>
concept replacesViewsThroughControl = requires(C& c, ChannelList& v) {
  c.Input() = v;
  c.Output().clear();
  c.SetSampleRate(1.0);
  c.Transport().tempo = 1.0;
  c.InputBuses().push_back(BusBuffers{});
};
static_assert(replacesViewsThroughControl<const ContextControl>);

// What a processor does keep.
template <class C>
concept processorUse = requires(C& c, const midi::Event& e) {
  c.output[0][0] = 1.0f;  // samples are written through the read-only views
  c.buses->outputBuses[0].channels[0][0] = 1.0f;
  c.AddOutputEvent(e);
  c.Clear();
  c.CopyInputToOutput();
  c.PassThrough();
  c.NumSamples();
  c.GetParameterChanges();
  c.Events().Input().IsEmpty();
  c.ForEachInputEvent([](const midi::Event&) {});
  c.transport.Advanced(1, c.sampleRate);
};
static_assert(processorUse<Context>);

}  // namespace
}  // namespace zarnek::process
