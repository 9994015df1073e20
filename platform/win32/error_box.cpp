// The modal error box of the seam: the system's message box, owned by no window.
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/text_conversion.h"

namespace pelmora::platform {

void ShowErrorBox(std::string_view caption, std::string_view text) {
  MessageBoxW(nullptr, win32::WideFrom936(text).c_str(), win32::WideFrom936(caption).c_str(),
              MB_OK | MB_ICONERROR);
}

}  // namespace pelmora::platform
