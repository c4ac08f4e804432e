// The "PIPE" scenario item: pump state and pipe position as text, both ways.
#pragma once

#include <cstddef>

const std::size_t PIPE_ITEM_BUFFER = 256;  // value text, terminator included

// Writes "%d %0.4f" into buf (PIPE_ITEM_BUFFER bytes). A position too large for that text within the
// buffer is written in shortest exponent form instead ("%d %.17g"), which reads back to the same value.
void FormatPipeItem(char* buf, int state, double pos);

// Reads "%d%lf" from text: each field after any blanks, the integer ending where digits end. Fields
// that parse are stored up to the first that does not; an integer outside int range does not parse,
// and a position parses only where %lf's would ("0x" and "infin" do not, though strtod finds a number
// at their start).
void ParsePipeItem(const char* text, int* state, double* pos);
