// PNGs of the live page's frames, made for speed rather than size: each row filtered by its left
// neighbour and deflated at zlib's fastest level (the files --png writes try every filter, a frame's
// budget cannot). Thread-safe: it keeps no state.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

// pixels: B, G, R, A rows, top first; written as 8-bit RGB. False for an empty or oversized picture.
bool EncodeLivePng(const std::uint8_t* pixels, int width, int height, std::string* png);

}  // namespace sim
