// Linkage macros for the boundary between the host library and the vessel module.
#pragma once

#if defined(_WIN32)
#if defined(VX_BUILDING_HOST)
#define OAPIFUNC __declspec(dllexport)
#else
#define OAPIFUNC __declspec(dllimport)
#endif
#define DLLCLBK extern "C" __declspec(dllexport)
#else
#define OAPIFUNC __attribute__((visibility("default")))
#define DLLCLBK extern "C" __attribute__((visibility("default")))
#endif
