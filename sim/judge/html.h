// Text put into the report's HTML: everything that comes from a file (vessel names, event texts, paths)
// passes through here, so it can never become markup.
#pragma once

#include <string>

namespace sim {

// &, <, >, " and ' as character references; the result is safe in text and in quoted attributes.
// The page is UTF-8 whatever the text was: a byte that is not part of a valid UTF-8 sequence becomes
// U+FFFD, and a control character (C0 but tab and line feed, DEL, C1) is shown as \xNN or \u00NN.
std::string HtmlEscape(const std::string& text);

}  // namespace sim
