// Fonts of the seam (a stored 60-byte LOGFONTA record, or the default GUI font) as GDI fonts.
#pragma once

#include <windows.h>

#include "platform/platform.h"

namespace pelmora::platform::win32 {

// A GDI font for the font description, made for a screen of `dpi` (a stored record's sizes
// are design pixels, the stock default GUI font's are the system's). `owned` tells whether the
// caller must DeleteObject it (the stock default GUI font is shared). The face name of a
// stored record is code page 936 text, so it is converted and the font made with the wide API.
HFONT MakeFont(const FontSpec& font, int dpi, bool& owned);

// Gives a window the font, made for the window's DPI; a window of ours owns it and keeps the
// description for a change of DPI.
void GiveFont(HWND window, const FontSpec& font);

}  // namespace pelmora::platform::win32
