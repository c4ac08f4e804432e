// Base64 (RFC 4648, with padding): how the report carries its pictures inside the page.
#pragma once

#include <string>

namespace sim {

std::string Base64(const std::string& bytes);

}  // namespace sim
