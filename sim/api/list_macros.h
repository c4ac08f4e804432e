// Helpers for expanding host/host_api.inl: a parameter or argument list with one more in front.
#pragma once

#define VX_UNPAREN(...) __VA_ARGS__
#define VX_PREPEND_(first, ...) (first __VA_OPT__(, ) __VA_ARGS__)
// VX_PREPEND(int a, (double b)) is (int a, double b); VX_PREPEND(int a, ()) is (int a).
#define VX_PREPEND(first, list) VX_PREPEND_(first, VX_UNPAREN list)

// What only the host library itself calls: on ELF a direct call, not one through the PLT that lets
// another library interpose (the step calls some of these for every vessel).
#if defined(_WIN32)
#define VX_HOST_INTERNAL
#else
#define VX_HOST_INTERNAL __attribute__((visibility("hidden")))
#endif
