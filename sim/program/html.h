// Text put into the report's HTML: everything that comes from a file (vessel names, event texts, paths)
// passes through here, so it can never become markup.
#pragma once

#include <string>

namespace sim {

// &, <, >, " and ' as character references; the result is safe in text and in quoted attributes.
std::string HtmlEscape(const std::string& text);

}  // namespace sim
