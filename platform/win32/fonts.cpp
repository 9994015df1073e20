#include "platform/win32/fonts.h"

#include <cstring>
#include <string_view>

#include "platform/win32/dpi_scaling.h"
#include "platform/win32/text_conversion.h"
#include "platform/win32/window_record.h"

namespace pelmora::platform::win32 {

static_assert(sizeof(LOGFONTA) == 60, "a stored font record is a LOGFONTA");

namespace {

HFONT StockGuiFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// The stock font is made for the system's DPI; another DPI needs a font of its own.
HFONT GuiFontFor(int dpi, bool& owned) {
  if (dpi == SystemDpi()) return StockGuiFont();
  LOGFONTW stock{};
  if (GetObjectW(StockGuiFont(), sizeof stock, &stock) == 0) return StockGuiFont();
  stock.lfHeight = MulDiv(stock.lfHeight, dpi, SystemDpi());
  stock.lfWidth = MulDiv(stock.lfWidth, dpi, SystemDpi());
  const HFONT made = CreateFontIndirectW(&stock);
  if (made == nullptr) return StockGuiFont();
  owned = true;
  return made;
}

}  // namespace

HFONT MakeFont(const FontSpec& font, int dpi, bool& owned) {
  owned = false;
  if (!font.logFont) return GuiFontFor(dpi, owned);
  LOGFONTA stored{};
  std::memcpy(&stored, font.logFont->data(), sizeof stored);
  LOGFONTW wide{};
  std::memcpy(&wide, &stored, offsetof(LOGFONTA, lfFaceName));
  // Heights and widths are pixels (a negative height is the characters' own height): scaled,
  // the text keeps its size relative to the window.
  wide.lfHeight = ToDevice(wide.lfHeight, dpi);
  wide.lfWidth = ToDevice(wide.lfWidth, dpi);
  const std::string_view face(stored.lfFaceName, strnlen(stored.lfFaceName, LF_FACESIZE));
  const std::wstring wideFace = WideFrom936(face).substr(0, LF_FACESIZE - 1);
  std::memcpy(wide.lfFaceName, wideFace.c_str(), (wideFace.size() + 1) * sizeof(wchar_t));
  const HFONT made = CreateFontIndirectW(&wide);
  if (made == nullptr) return GuiFontFor(dpi, owned);
  owned = true;
  return made;
}

void GiveFont(HWND window, const FontSpec& font) {
  bool owned = false;
  const HFONT made = MakeFont(font, DpiOf(window), owned);
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
  WindowRecord* record = RecordOf(window);
  if (record == nullptr) {
    return;  // not ours: the font stays with the window for the process's life
  }
  if (record->ownedFont != nullptr && record->ownedFont != made) DeleteObject(record->ownedFont);
  record->ownedFont = owned ? made : nullptr;
  record->font = font;
}

}  // namespace pelmora::platform::win32
