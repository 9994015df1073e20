#include "platform/win32/held_navigation.h"

#include <utility>

namespace pelmora::platform::win32 {

namespace {

// The host window names the held navigation while a start is scheduled on it.
constexpr wchar_t kProperty[] = L"PelmoraHeldNavigation";
constexpr UINT_PTR kResumeTimer = 0x5E1D;

}  // namespace

HeldNavigation::HeldNavigation(HWND host, Start start) : host_(host), start_(std::move(start)) {
  SetPropW(host_, kProperty, this);
}

HeldNavigation::~HeldNavigation() {
  if (IsWindow(host_)) {
    KillTimer(host_, kResumeTimer);
    RemovePropW(host_, kProperty);
  }
}

bool HeldNavigation::Hold(std::string_view address) {
  if (!Modal()) return false;
  held_.emplace(address);
  return true;
}

void HeldNavigation::OnModelessChanged(ModelessChannel channel, bool enabled) {
  int& depth = depth_[static_cast<int>(channel)];
  depth = enabled ? (depth > 0 ? depth - 1 : 0) : depth + 1;
  // The control says so from inside its own call (its dialog is closing): the held
  // navigation starts from the host's loop, once the control has returned.
  if (!Modal() && held_) SetTimer(host_, kResumeTimer, USER_TIMER_MINIMUM, &Resume);
}

void CALLBACK HeldNavigation::Resume(HWND host, UINT, UINT_PTR id, DWORD) {
  KillTimer(host, id);
  auto* self = static_cast<HeldNavigation*>(GetPropW(host, kProperty));
  if (self == nullptr || self->Modal() || !self->held_) return;
  const std::string address = std::move(*self->held_);
  self->held_.reset();
  self->start_(address);  // may release the browser, and this with it
}

}  // namespace pelmora::platform::win32
