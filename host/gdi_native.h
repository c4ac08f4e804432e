// The GDI subset the module draws with, supplied by the host library where there is no Windows.
// Values and semantics follow Windows GDI; like real GDI, every call tolerates a null device context.
#pragma once

#include <cstdint>

#include "host/api_export.h"

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef std::uint32_t DWORD;
typedef unsigned int UINT;
typedef std::int32_t LONG;
typedef DWORD COLORREF;
typedef const char* LPCSTR;

typedef struct vx_hinstance* HINSTANCE;
typedef struct vx_hgdiobj* HGDIOBJ;
typedef HGDIOBJ HFONT;
typedef struct vx_hdc* HDC;

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

#define TRUE 1
#define FALSE 0
#define TA_LEFT 0
#define TA_CENTER 6
#define TRANSPARENT 1
#define OPAQUE 2
#define ANSI_CHARSET 0
#define FW_NORMAL 400
#define FW_BOLD 700
#define CLR_INVALID 0xFFFFFFFFu
#define GDI_ERROR 0xFFFFFFFFu
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))

extern "C" {
// A new font the caller owns until DeleteObject; null when it cannot be made.
OAPIFUNC HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                           DWORD underline, DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision,
                           DWORD quality, DWORD pitch_and_family, LPCSTR face);
// Frees a font; false for null or a handle that is not live. A font must not be selected when deleted.
OAPIFUNC BOOL DeleteObject(HGDIOBJ obj);
// Puts a font into the context and returns the one it held (null for a null context).
OAPIFUNC HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
// Each returns the previous setting, or the error value for a null context.
OAPIFUNC COLORREF SetTextColor(HDC dc, COLORREF color);
OAPIFUNC UINT SetTextAlign(HDC dc, UINT align);
OAPIFUNC int SetBkMode(HDC dc, int mode);
// Draws count characters of text with the selected font; clipped to the surface.
OAPIFUNC BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
}
