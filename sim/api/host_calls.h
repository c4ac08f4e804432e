// The one shim in front of every host function (sim/api/entry_points.cpp): it records the call in the
// trace and asks the fault plan whether the call fails, as a wrapper around the real host would. The
// implementations behind it (sim/api's bodies and everything below) know neither.
#pragma once

#include <string>

#include "host/types.h"
#include "sim/api/call_trace.h"
#include "sim/api/fault_plan.h"
#include "sim/api/host_call.h"
#include "sim/api/list_macros.h"

namespace sim {

// One per process, as the host API is: tests switch the trace and the faults on and off.
struct HostCalls {
  CallTrace trace;
  FaultPlan faults;
  // Clears both: what the next session starts with.
  void Reset() {
    trace = CallTrace();
    faults.Clear();
  }
};

HostCalls& Calls();

namespace detail {
// Read by every entry point; the tests reach it through Calls().
extern VX_HOST_INTERNAL HostCalls host_calls;

// How a call's arguments show in the trace: as the module passed them, unless specialised below.
template <HostCall C>
struct TraceArgs {
  template <typename... Args>
  static void Record(CallTrace& trace, const Args&... args) {
    trace.Record(C, args...);
  }
};
// The line is the call's result: not read on the way in.
template <>
struct TraceArgs<HostCall::oapiReadScenario_nextline> {
  static void Record(CallTrace& trace, FILEHANDLE scn, char* const&) {
    trace.Record(HostCall::oapiReadScenario_nextline, scn);
  }
};
// The key state is a table of 256 bytes, not a text.
template <>
struct TraceArgs<HostCall::VESSEL2_clbkConsumeDirectKey> {
  static void Record(CallTrace& trace, const char* kstate) {
    trace.Record(HostCall::VESSEL2_clbkConsumeDirectKey, static_cast<const void*>(kstate));
  }
};
template <>
struct TraceArgs<HostCall::VESSEL2_clbkConsumeBufferedKey> {
  static void Record(CallTrace& trace, DWORD key, bool down, const char* kstate) {
    trace.Record(HostCall::VESSEL2_clbkConsumeBufferedKey, key, down, static_cast<const void*>(kstate));
  }
};
// Only count characters are the text's: it need not end there.
template <>
struct TraceArgs<HostCall::TextOutA> {
  static void Record(CallTrace& trace, HDC dc, int x, int y, LPCSTR text, int count) {
    std::string shown = text && count > 0 ? std::string(text, static_cast<std::size_t>(count)) : std::string();
    trace.Record(HostCall::TextOutA, static_cast<const void*>(dc), x, y, shown.c_str(), count);
  }
};

}  // namespace detail

// Whether any call is watched (traced, or possibly failing). The check alone is inline: an unwatched
// call costs two loads and goes straight on to its body.
inline bool Watched() { return detail::host_calls.trace.enabled() || detail::host_calls.faults.any(); }

// A watched call: records it when the trace is on, and says whether the fault plan fails it. Called
// from each entry point's cold path only.
template <HostCall C, typename... Args>
bool Refused(const Args&... args) {
  if (detail::host_calls.trace.enabled()) detail::TraceArgs<C>::Record(detail::host_calls.trace, args...);
  return detail::host_calls.faults.Fails(C);
}

// What a failing call gives: null, false, 0 or nothing.
template <typename Result>
Result Failed() {
  return Result();
}

}  // namespace sim
