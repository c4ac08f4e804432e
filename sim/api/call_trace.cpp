#include "sim/api/call_trace.h"

#include <cstdio>

namespace sim {
namespace detail {

void AppendArg(std::ostringstream& out, double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  out << buf;
}

void AppendArg(std::ostringstream& out, const VECTOR3& v) {
  out << '(';
  AppendArg(out, v.x);
  out << ',';
  AppendArg(out, v.y);
  out << ',';
  AppendArg(out, v.z);
  out << ')';
}

void AppendArg(std::ostringstream& out, const RECT& r) {
  out << '(' << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << ')';
}

void AppendArg(std::ostringstream& out, const char* s) {
  if (s) {
    out << '"' << s << '"';
  } else {
    out << "null";
  }
}

// Handle values differ from run to run; only whether there is one is stable.
void AppendArg(std::ostringstream& out, const void* handle) { out << (handle ? "handle" : "null"); }

// A layout shows as its fields, as the module filled them in.
void AppendArg(std::ostringstream& out, const VCHUDSPEC* layout) {
  if (!layout) {
    out << "null";
    return;
  }
  out << layout->nmesh << ',' << layout->ngroup << ',';
  AppendArg(out, layout->hudcnt);
  out << ',';
  AppendArg(out, layout->size);
}

void AppendArg(std::ostringstream& out, const VCMFDSPEC* layout) {
  if (!layout) {
    out << "null";
    return;
  }
  out << layout->nmesh << ',' << layout->ngroup;
}

}  // namespace detail
}  // namespace sim
