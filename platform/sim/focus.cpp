// Activation and the keyboard focus of the simulated windows, with the messages the system
// sends for each change.
#include "platform/sim/world.h"

namespace pelmora::sim::detail {

void MoveFocus(WindowHandle newFocus) {
  World& world = TheWorld();
  const WindowHandle oldFocus = world.focus;
  if (oldFocus == newFocus) return;
  world.focus = newFocus;
  BrowserHostLostFocus(oldFocus);
  Send(oldFocus, vocab::msg::KillFocus, static_cast<std::uintptr_t>(newFocus));
  if (world.focus == newFocus && FindLiving(newFocus) != nullptr) {
    Send(newFocus, vocab::msg::SetFocus, static_cast<std::uintptr_t>(oldFocus));
  }
}

void ActivateTopLevel(WindowHandle topLevel) {
  World& world = TheWorld();
  if (world.active == topLevel || FindLiving(topLevel) == nullptr) return;
  const WindowHandle previous = world.active;
  world.active = topLevel;
  Send(previous, vocab::msg::Activate, 0, static_cast<std::intptr_t>(topLevel));
  if (world.active != topLevel || FindLiving(topLevel) == nullptr) return;
  Send(topLevel, vocab::msg::Activate, 1, static_cast<std::intptr_t>(previous));
  SimWindow* window = FindLiving(topLevel);
  if (world.active != topLevel || window == nullptr) return;
  // The system's own handling of an activation: the window itself takes the focus, unless
  // it is minimized (then nothing has it).
  if (window->minimized) {
    MoveFocus(WindowHandle::None);
  } else if (!IsSameOrDescendant(world.focus, topLevel)) {
    MoveFocus(topLevel);
  }
}

void LeaveSubtree(WindowHandle window, bool deactivate) {
  World& world = TheWorld();
  if (deactivate && IsSameOrDescendant(world.active, window)) {
    const WindowHandle previous = world.active;
    world.active = WindowHandle::None;
    Send(previous, vocab::msg::Activate, 0, 0);
  }
  if (IsSameOrDescendant(world.focus, window)) MoveFocus(WindowHandle::None);
}

}  // namespace pelmora::sim::detail

namespace pelmora::platform {

using namespace sim::detail;

void SetFocusTo(WindowHandle handle) {
  if (handle == WindowHandle::None) {
    MoveFocus(WindowHandle::None);
    return;
  }
  if (FindLiving(handle) == nullptr) return;
  // Focusing a window of an inactive top-level window activates that window first.
  const WindowHandle topLevel = TopLevelOf(handle);
  if (TheWorld().active != topLevel) ActivateTopLevel(topLevel);
  if (FindLiving(handle) == nullptr) return;
  MoveFocus(handle);
}

WindowHandle FocusedWindow() { return TheWorld().focus; }

void Activate(WindowHandle handle) {
  if (FindLiving(handle) != nullptr) ActivateTopLevel(TopLevelOf(handle));
}

WindowHandle ActiveWindow() { return TheWorld().active; }

}  // namespace pelmora::platform
