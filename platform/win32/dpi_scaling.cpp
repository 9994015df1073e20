#include "platform/win32/dpi_scaling.h"

#include <shellscalingapi.h>

#include <vector>

#include "platform/win32/fonts.h"
#include "platform/win32/window_record.h"

namespace pelmora::platform::win32 {

namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetDpiForSystemFn = UINT(WINAPI*)();
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, MONITOR_DPI_TYPE, UINT*, UINT*);

template <typename Function>
Function Lookup(const wchar_t* module, const char* name) {
  HMODULE handle = GetModuleHandleW(module);
  if (handle == nullptr) handle = LoadLibraryW(module);
  if (handle == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(handle, name)));
}

const auto g_getDpiForWindow = Lookup<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
const auto g_getDpiForSystem = Lookup<GetDpiForSystemFn>(L"user32.dll", "GetDpiForSystem");
const auto g_getSystemMetricsForDpi =
    Lookup<GetSystemMetricsForDpiFn>(L"user32.dll", "GetSystemMetricsForDpi");

bool UsableDpi(int dpi) { return dpi >= 48 && dpi <= 96 * 8; }

int DeviceRounded(long long value, int numerator, int denominator) {
  // Round half away from zero, as MulDiv does, without its 32-bit limits on the product.
  const long long product = value * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : -((-product + half) / denominator));
}

int SystemAnswer(HWND window) {
  if (g_getDpiForWindow != nullptr && window != nullptr) {
    const int dpi = static_cast<int>(g_getDpiForWindow(window));
    if (UsableDpi(dpi)) return dpi;
  }
  return SystemDpi();
}

// A window of ours inside a top-level window, with its place in its parent in design pixels.
struct PlacedWindow {
  HWND window;
  Rect design;
};

struct Collection {
  int dpi;
  std::vector<PlacedWindow> windows;
};

BOOL CALLBACK CollectPlacedWindow(HWND window, LPARAM context) {
  auto& collection = *reinterpret_cast<Collection*>(context);
  if (RecordOf(window) == nullptr) return TRUE;  // the browser's own windows follow its host
  RECT rect{};
  GetWindowRect(window, &rect);
  MapWindowPoints(HWND_DESKTOP, GetAncestor(window, GA_PARENT), reinterpret_cast<POINT*>(&rect), 2);
  const Rect device{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
  collection.windows.push_back({window, ToDesign(device, collection.dpi)});
  return TRUE;
}

}  // namespace

int ToDevice(int design, int dpi) { return DeviceRounded(design, dpi, kDesignDpi); }
int ToDesign(int device, int dpi) { return DeviceRounded(device, kDesignDpi, dpi); }

Rect ToDevice(Rect design, int dpi) {
  return Rect{ToDevice(design.left, dpi), ToDevice(design.top, dpi), ToDevice(design.width, dpi),
              ToDevice(design.height, dpi)};
}

Rect ToDesign(Rect device, int dpi) {
  return Rect{ToDesign(device.left, dpi), ToDesign(device.top, dpi), ToDesign(device.width, dpi),
              ToDesign(device.height, dpi)};
}

Size ToDesign(Size device, int dpi) {
  return Size{ToDesign(device.width, dpi), ToDesign(device.height, dpi)};
}

Rect CoveringDesignRect(RECT device, int dpi) {
  auto floorDiv = [](long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  const auto left = static_cast<int>(floorDiv(static_cast<long long>(device.left) * kDesignDpi, dpi));
  const auto top = static_cast<int>(floorDiv(static_cast<long long>(device.top) * kDesignDpi, dpi));
  const auto right =
      static_cast<int>(-floorDiv(-static_cast<long long>(device.right) * kDesignDpi, dpi));
  const auto bottom =
      static_cast<int>(-floorDiv(-static_cast<long long>(device.bottom) * kDesignDpi, dpi));
  return Rect{left, top, right - left, bottom - top};
}

int SystemDpi() {
  static const int dpi = [] {
    if (g_getDpiForSystem != nullptr) {
      const int answer = static_cast<int>(g_getDpiForSystem());
      if (UsableDpi(answer)) return answer;
    }
    const HDC screen = GetDC(nullptr);
    const int answer = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : kDesignDpi;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    return UsableDpi(answer) ? answer : kDesignDpi;
  }();
  return dpi;
}

int DpiOf(HWND window) {
  if (window == nullptr) return SystemDpi();
  HWND root = GetAncestor(window, GA_ROOT);
  if (root == nullptr) root = window;
  const WindowRecord* record = RecordOf(root);
  if (record != nullptr && record->dpi > 0) return record->dpi;
  return SystemAnswer(window);
}

int SystemDpiOf(HWND window) { return SystemAnswer(window); }

int DpiAtPoint(POINT device) {
  static const auto getDpiForMonitor =
      Lookup<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor");
  if (getDpiForMonitor != nullptr) {
    UINT x = 0;
    UINT y = 0;
    const HMONITOR monitor = MonitorFromPoint(device, MONITOR_DEFAULTTONEAREST);
    if (monitor != nullptr && SUCCEEDED(getDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)) &&
        UsableDpi(static_cast<int>(y))) {
      return static_cast<int>(y);
    }
  }
  return SystemDpi();
}

void RecordDpi(HWND topLevel, int dpi) {
  WindowRecord* record = RecordOf(topLevel);
  if (record != nullptr && UsableDpi(dpi)) record->dpi = dpi;
}

int DesignMetric(int index) {
  if (g_getSystemMetricsForDpi != nullptr) return g_getSystemMetricsForDpi(index, kDesignDpi);
  return ToDesign(GetSystemMetrics(index), SystemDpi());
}

void ApplyDpiChange(HWND topLevel, int newDpi, const RECT& suggested) {
  if (!UsableDpi(newDpi)) return;
  // Every design place is read at the old DPI before anything moves or grows.
  Collection inside{DpiOf(topLevel), {}};
  EnumChildWindows(topLevel, CollectPlacedWindow, reinterpret_cast<LPARAM>(&inside));
  RecordDpi(topLevel, newDpi);
  SetWindowPos(topLevel, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  for (const PlacedWindow& placed : inside.windows) {
    const WindowRecord* record = RecordOf(placed.window);
    if (record == nullptr) continue;  // gone while an earlier one moved
    if (record->font) GiveFont(placed.window, *record->font);
    const Rect device = ToDevice(placed.design, newDpi);
    // A recalculated frame also recomputes an edit box's text band at the new scale.
    SetWindowPos(placed.window, nullptr, device.left, device.top, device.width, device.height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  RedrawWindow(topLevel, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

bool IsMouseMessageWithPosition(UINT message) {
  return (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) || message == WM_MOUSEWHEEL;
}

LPARAM PositionToDesign(HWND window, UINT message, LPARAM lParam) {
  if (!IsMouseMessageWithPosition(message) && message != WM_MOVE && message != WM_SIZE) {
    return lParam;
  }
  const int dpi = DpiOf(window);
  if (dpi == kDesignDpi) return lParam;
  // Positions are signed 16-bit values (a point left of a monitor is negative), sizes are not.
  const bool isSize = message == WM_SIZE;
  const int x = isSize ? LOWORD(lParam) : static_cast<short>(LOWORD(lParam));
  const int y = isSize ? HIWORD(lParam) : static_cast<short>(HIWORD(lParam));
  return MAKELPARAM(static_cast<WORD>(ToDesign(x, dpi)), static_cast<WORD>(ToDesign(y, dpi)));
}

}  // namespace pelmora::platform::win32
