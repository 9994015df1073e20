// The timers of the seam: the system's own window timers, which post WM_TIMER to the
// window's procedure.
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/window_record.h"

namespace pelmora::platform {

using win32::ToHwnd;

void StartTimer(WindowHandle window, std::uint32_t id, std::uint32_t periodMs) {
  SetTimer(ToHwnd(window), id, periodMs, nullptr);
}

void StopTimer(WindowHandle window, std::uint32_t id) { KillTimer(ToHwnd(window), id); }

}  // namespace pelmora::platform
