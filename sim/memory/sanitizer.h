// Whether the build runs under AddressSanitizer. The stores that carve blocks out of bigger ones (the
// part pools, the mapped arrays) then take each block from the heap on its own, so that an overflow or a
// use after free is still caught.
#pragma once

namespace sim {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

}  // namespace sim
