// The edit boxes of the seam: length limit, password character, selection, and the
// single-line box's text band with the messages that keep it.
#include "platform/win32/edit_boxes.h"

#include <algorithm>

#include "platform/platform.h"
#include "platform/win32/character_codes.h"
#include "platform/win32/dpi_scaling.h"

namespace pelmora::platform::win32 {

namespace {

LRESULT CallEdit(const WindowRecord& record, HWND edit, UINT message, WPARAM wParam,
                 LPARAM lParam) {
  return CallWindowProcW(record.systemProcedure, edit, message, wParam, lParam);
}

RECT Offset(RECT rect, int dx, int dy) {
  OffsetRect(&rect, dx, dy);
  return rect;
}

LRESULT CalculateClientArea(HWND edit, WindowRecord& record, WPARAM wParam, LPARAM lParam) {
  // Both forms of the message start with the proposed window rectangle.
  auto* rect = reinterpret_cast<RECT*>(lParam);
  const RECT windowRect = *rect;
  const LRESULT result = CallEdit(record, edit, WM_NCCALCSIZE, wParam, lParam);
  EditTextBand& band = *record.textBand;
  const RECT full = *rect;
  const int dpi = DpiOf(edit);
  const LONG top = std::min<LONG>(full.top + ToDevice(band.top, dpi), full.bottom);
  const LONG bottom = std::clamp<LONG>(top + ToDevice(band.height, dpi), top, full.bottom);
  rect->top = std::max(top, full.top);
  rect->bottom = bottom;
  band.fullClient = Offset(full, -windowRect.left, -windowRect.top);
  band.band = Offset(*rect, -windowRect.left, -windowRect.top);
  return result;
}

HBRUSH BackgroundBrush(const WindowRecord& record) {
  if (record.colours) return record.colours->brush;
  return GetSysColorBrush(COLOR_WINDOW);
}

void PaintBands(HWND edit, const WindowRecord& record) {
  const EditTextBand& band = *record.textBand;
  const HDC dc = GetWindowDC(edit);
  if (dc == nullptr) return;
  const HBRUSH brush = BackgroundBrush(record);
  const RECT above{band.fullClient.left, band.fullClient.top, band.fullClient.right,
                   band.band.top};
  const RECT below{band.fullClient.left, band.band.bottom, band.fullClient.right,
                   band.fullClient.bottom};
  if (above.bottom > above.top) FillRect(dc, &above, brush);
  if (below.bottom > below.top) FillRect(dc, &below, brush);
  ReleaseDC(edit, dc);
}

bool InBandsOutsideLine(HWND edit, const EditTextBand& band, LPARAM lParam) {
  RECT windowRect{};
  GetWindowRect(edit, &windowRect);
  const POINT point{static_cast<short>(LOWORD(lParam)) - windowRect.left,
                    static_cast<short>(HIWORD(lParam)) - windowRect.top};
  return PtInRect(&band.fullClient, point) && !PtInRect(&band.band, point);
}

}  // namespace

bool HandleEditBandMessage(HWND edit, WindowRecord& record, UINT message, WPARAM wParam,
                           LPARAM lParam, LRESULT& result) {
  if (record.systemProcedure == nullptr || !record.textBand) return false;
  switch (message) {
    case WM_NCCALCSIZE:
      result = CalculateClientArea(edit, record, wParam, lParam);
      return true;
    case WM_NCPAINT:
      result = CallEdit(record, edit, message, wParam, lParam);
      PaintBands(edit, record);
      return true;
    case WM_NCHITTEST:
      result = InBandsOutsideLine(edit, *record.textBand, lParam)
                   ? HTBORDER
                   : CallEdit(record, edit, message, wParam, lParam);
      return true;
    default:
      return false;
  }
}

}  // namespace pelmora::platform::win32

namespace pelmora::platform {

using win32::ToHwnd;

void SetEditLimit(WindowHandle edit, std::uint32_t maxLength) {
  SendMessageW(ToHwnd(edit), EM_LIMITTEXT, maxLength, 0);
}

void SetEditPasswordChar(WindowHandle edit, std::uint16_t character) {
  // The stored character is a code page 936 code (a double-byte one as lead << 8 | trail).
  const wchar_t wide = character == 0 ? L'\0' : win32::WideCharOf(character);
  SendMessageW(ToHwnd(edit), EM_SETPASSWORDCHAR, wide, 0);
  InvalidateRect(ToHwnd(edit), nullptr, TRUE);
}

void SetEditSelection(WindowHandle edit, std::uint32_t start, std::uint32_t length) {
  const HWND hwnd = ToHwnd(edit);
  SendMessageW(hwnd, EM_SETSEL, start, start + length);
  SendMessageW(hwnd, EM_SCROLLCARET, 0, 0);
}

void SetEditTextBand(WindowHandle edit, std::int32_t top, std::int32_t height) {
  const HWND hwnd = ToHwnd(edit);
  win32::WindowRecord* record = win32::RecordOf(hwnd);
  if (record == nullptr || record->systemProcedure == nullptr) return;
  if (height > 0) {
    record->textBand = win32::EditTextBand{top, height, {}, {}};
  } else {
    record->textBand.reset();
  }
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace pelmora::platform
