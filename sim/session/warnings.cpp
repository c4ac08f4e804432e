/*
 * Keeps a session's warnings in order of arrival, repeats included; quiet stops only the printing.
 */
#include "sim/session/warnings.h"

#include <cstdio>

namespace sim {

void Warnings::Warn(const std::string& message) {
  all_.push_back(message);
  if (!quiet_) std::fprintf(stderr, "warning: %s\n", message.c_str());
}

}  // namespace sim
