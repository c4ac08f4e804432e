// An optional record of every host call the module makes, with its arguments, in order, e.g.
// "SetSize(2.3)" or "oapiVCRegisterArea(31,(1,1,255,25),1,0,1,surface)".
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "host/types.h"
#include "sim/api/host_call.h"

namespace sim {

namespace detail {
void AppendArg(std::ostringstream& out, double v);
void AppendArg(std::ostringstream& out, const VECTOR3& v);
void AppendArg(std::ostringstream& out, const RECT& r);
void AppendArg(std::ostringstream& out, const char* s);
void AppendArg(std::ostringstream& out, const void* handle);
void AppendArg(std::ostringstream& out, const VCHUDSPEC* layout);
void AppendArg(std::ostringstream& out, const VCMFDSPEC* layout);
// Pointers and structs drop out of this overload because they do not static_cast to long long,
// which leaves them to the overloads above. A bool is written as 1 or 0.
template <typename Int, typename = decltype(static_cast<long long>(Int{}))>
void AppendArg(std::ostringstream& out, Int v) {
  out << static_cast<long long>(v);
}
}  // namespace detail

class CallTrace {
 public:
  // Switching off keeps the entries recorded so far; only Clear drops them.
  void Enable(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }
  const std::vector<std::string>& entries() const { return entries_; }
  void Clear() { entries_.clear(); }

  // The arguments come by reference and are turned into text only when the trace is on, so a
  // disabled trace costs one check.
  template <typename... Args>
  void Record(HostCall call, const Args&... args) {
    if (enabled_) Append(call, args...);
  }

 private:
  template <typename... Args>
  void Append(HostCall call, const Args&... args) {
    std::ostringstream out;
    out << HostCallName(call) << '(';
    // Puts a comma before each argument but the first. The fold runs left to right, so the text
    // keeps the order of the call: 1 and 2.5 give "(1,2.5)".
    int index = 0;
    ((out << (index++ ? "," : ""), detail::AppendArg(out, args)), ...);
    out << ')';
    entries_.push_back(out.str());
  }

  bool enabled_ = false;
  std::vector<std::string> entries_;
};

}  // namespace sim
