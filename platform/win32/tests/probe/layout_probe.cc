// Reports the layout of a running program's window, for the scaling test: it waits for the
// visible top-level window with the given caption, then prints, one line each,
//   dpi <the screen's DPI>
//   window-dpi <the window's DPI as GetDpiForWindow tells another process, 0 if unknown>
//   client <width> <height>
//   control <class> <left> <top> <width> <height> <visible 0|1> <text as UTF-16 code units>
// with every rectangle in the screen's pixels, relative to the client area; then, with
// --close, it posts WM_CLOSE to the window. Exit code 0, or 1 when no such window shows up.
//
// It declares itself per-monitor aware so the system hands it real pixels, not its own
// scaled view. The file ends in .cc on purpose: tests/CMakeLists.txt compiles every *.cpp
// below tests/ into the unit-test program, and this one has a main of its own.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

struct Search {
  const wchar_t* caption;
  HWND found = nullptr;
};

BOOL CALLBACK MatchCaption(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<Search*>(context);
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  if (IsWindowVisible(window) && std::wcscmp(text, search.caption) == 0) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

void BecomePerMonitorAware() {
  using SetContext = BOOL(WINAPI*)(HANDLE);
  const auto set = reinterpret_cast<SetContext>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
  if (set == nullptr) return;
  // Version 2 where the system has it, else version 1 (Wine 8 knows only the latter).
  if (!set(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)))) {
    set(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3)));
  }
}

int ScreenDpi() {
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

int WindowDpi(HWND window) {
  using GetDpi = UINT(WINAPI*)(HWND);
  const auto get = reinterpret_cast<GetDpi>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  return get != nullptr ? static_cast<int>(get(window)) : 0;
}

BOOL CALLBACK ReportChild(HWND child, LPARAM context) {
  const auto parent = reinterpret_cast<HWND>(context);
  if (GetParent(child) != parent) return TRUE;  // only the window's own controls
  wchar_t className[64] = {};
  GetClassNameW(child, className, 64);
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
  wchar_t text[128] = {};
  GetWindowTextW(child, text, 128);
  std::printf("control %ls %ld %ld %ld %ld %d", className, rect.left, rect.top,
              rect.right - rect.left, rect.bottom - rect.top, IsWindowVisible(child) ? 1 : 0);
  for (const wchar_t* c = text; *c != L'\0'; ++c) std::printf(" %04x", static_cast<unsigned>(*c));
  std::printf("\n");
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: layout_probe CAPTION [--close]\n");
    return 2;
  }
  BecomePerMonitorAware();
  const bool close = argc > 2 && std::wcscmp(argv[2], L"--close") == 0;
  Search search{argv[1]};
  for (int attempt = 0; attempt < 300 && search.found == nullptr; ++attempt) {
    EnumWindows(MatchCaption, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) Sleep(100);
  }
  if (search.found == nullptr) {
    std::fprintf(stderr, "layout_probe: no visible window with that caption\n");
    return 1;
  }
  const HWND window = search.found;
  RECT client{};
  GetClientRect(window, &client);
  std::printf("dpi %d\n", ScreenDpi());
  std::printf("window-dpi %d\n", WindowDpi(window));
  std::printf("client %ld %ld\n", client.right, client.bottom);
  EnumChildWindows(window, ReportChild, reinterpret_cast<LPARAM>(window));
  std::fflush(stdout);
  if (close) PostMessageW(window, WM_CLOSE, 0, 0);
  return 0;
}
