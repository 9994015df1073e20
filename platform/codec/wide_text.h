// Code page 936 bytes (the program's texts) to and from the wide strings of the Windows API,
// for the Windows back end and the Windows codec. Windows only. Header-only, so that whatever
// links the Windows back end needs no library more.
//
// Code page 936 holds no character beyond the 16-bit range: a surrogate pair (an emoji)
// becomes one '?', where the system's own conversion would make two of it.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace pelmora::platform::codec {

inline constexpr UINT kChineseCodePage = 936;

inline std::wstring WideFrom(UINT codePage, std::string_view text) {
  if (text.empty()) return {};
  const int length =
      MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                      length);
  return wide;
}

inline std::wstring WithoutSurrogatePairs(std::wstring_view wide) {
  std::wstring out;
  out.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const bool pair = wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < wide.size() &&
                      wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF;
    out.push_back(pair ? L'?' : wide[i]);
    if (pair) ++i;
  }
  return out;
}

inline std::string NarrowTo(UINT codePage, std::wstring_view original) {
  const std::wstring wide =
      codePage == CP_UTF8 ? std::wstring(original) : WithoutSurrogatePairs(original);
  if (wide.empty()) return {};
  // UTF-8 takes no default character; code page 936 replaces what it cannot hold with '?'.
  const char* replacement = codePage == CP_UTF8 ? nullptr : "?";
  const int length = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, replacement, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(),
                      length, replacement, nullptr);
  return narrow;
}

inline std::wstring WideFrom936(std::string_view text) { return WideFrom(kChineseCodePage, text); }
// A character that code page 936 cannot hold becomes one '?'.
inline std::string Cp936FromWide(std::wstring_view text) { return NarrowTo(kChineseCodePage, text); }

}  // namespace pelmora::platform::codec
