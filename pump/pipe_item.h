// The "PIPE" scenario item: pump state and pipe position as text, both ways.
#pragma once

#include <cstddef>

const std::size_t PIPE_ITEM_BUFFER = 256;  // value text, terminator included

// Writes "%d %0.4f" into buf (PIPE_ITEM_BUFFER bytes). A position too large for that text within the
// buffer is written in shortest exponent form instead ("%d %.17g"), which reads back to the same value.
void FormatPipeItem(char* buf, int state, double pos);

// Reads "%d%lf" from text by the C standard's rule for scanf, the same in every C library: each field
// after any blanks; the integer ends where digits end, and an integer outside int range does not parse.
// The position's text is the longest that is a number or could still become one ("1e+", "0x.",
// "infin"); unless that whole text is a number, the position does not parse. Fields that parse are
// stored up to the first that does not.
void ParsePipeItem(const char* text, int* state, double* pos);
