// The seam speaks in design pixels: the pixels of a 96-dpi screen, in which every window
// description is stored and in which the run time lays out, measures and reads positions. The
// program is per-monitor DPI aware (its manifest says so), so the system hands it the real
// pixels of each monitor; the back end converts between the two at the seam with the DPI of
// the window concerned. A window's DPI is kept in its top-level window's record: set when the
// window is created and changed only by WM_DPICHANGED, so one window never mixes two scales.
//
// The functions of the newer systems (GetDpiForWindow, GetDpiForSystem,
// AdjustWindowRectExForDpi, GetDpiForMonitor) are looked up when first needed: on Windows 7
// and 8 they are missing and the system DPI, which is then the only one, is used.
#pragma once

#include <windows.h>

#include "platform/platform.h"

namespace pelmora::platform::win32 {

inline constexpr int kDesignDpi = 96;

// Design pixels to the pixels of a screen at `dpi`, and back; both round to nearest, so a
// value taken there and back comes back unchanged at every scale of 100 % or more.
int ToDevice(int design, int dpi);
int ToDesign(int device, int dpi);
Rect ToDevice(Rect design, int dpi);
Rect ToDesign(Rect device, int dpi);
Size ToDesign(Size device, int dpi);
// The smallest design rectangle that covers a device rectangle (for invalid areas).
Rect CoveringDesignRect(RECT device, int dpi);

// The DPI of the whole desktop at the program's start (the only one before Windows 8.1).
int SystemDpi();
// The DPI a window is laid out for: its top-level window's, as recorded; for a window that
// is not ours, the system's answer.
int DpiOf(HWND window);
// The DPI of the monitor nearest to a point in device pixels.
int DpiAtPoint(POINT device);
// The system's own answer for a window (GetDpiForWindow where it exists).
int SystemDpiOf(HWND window);
// Records the DPI a top-level window of ours is laid out for.
void RecordDpi(HWND topLevel, int dpi);

// The system's small metric (SM_CYEDGE and the like) in design pixels.
int DesignMetric(int index);

// WM_DPICHANGED of a top-level window of ours: the window takes the rectangle the system
// suggests, and every window of ours inside it is placed, sized and given its font anew at
// the new DPI, from the design values it had. Fonts are made again, not stretched.
void ApplyDpiChange(HWND topLevel, int newDpi, const RECT& suggested);

// Mouse messages carry device positions: the run time gets design positions.
bool IsMouseMessageWithPosition(UINT message);
LPARAM PositionToDesign(HWND window, UINT message, LPARAM lParam);

}  // namespace pelmora::platform::win32
