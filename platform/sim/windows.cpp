// Creation and destruction of simulated windows, moving a child to another parent, and
// visibility, enabled state and minimize / maximize, with the messages the system sends for
// each change.
#include <algorithm>

#include "platform/sim/world.h"
#include "platform/window_tree/destroy_sequence.h"
#include "platform/window_tree/shown_chain.h"

namespace pelmora::sim::detail {
namespace {

// Handles count up for the whole process, across Reset, so a stale handle never names a
// newer window.
std::uintptr_t nextHandle = 0x10000;

constexpr std::uint32_t kStateBits = vocab::style::Visible | vocab::style::Disabled |
                                     vocab::style::Minimize | vocab::style::Maximize;

// The final message, then the record goes. The procedure is detached before the call: it
// may free itself while handling NcDestroy.
void FinishWindow(WindowHandle handle) {
  SimWindow* window = Find(handle);
  if (window == nullptr) return;
  // Children made while the window was being destroyed go with it.
  const std::vector<WindowHandle> children = window->children;
  for (WindowHandle child : children) {
    if (FindLiving(child) != nullptr) platform::DestroyNativeWindow(child);
  }
  RemoveTimersOf(handle);
  DropQueuedFor(handle);
  window = Find(handle);
  if (window == nullptr) return;
  platform::WindowProcedure* procedure = window->procedure;
  window->procedure = nullptr;
  if (procedure != nullptr) {
    procedure->OnMessage(platform::Message{handle, vocab::msg::NcDestroy, 0, 0});
  }
  window = Find(handle);
  if (window == nullptr) return;
  std::erase(SiblingsOf(*window), handle);
  World& world = TheWorld();
  if (world.focus == handle) world.focus = WindowHandle::None;
  if (world.active == handle) world.active = WindowHandle::None;
  RemoveTimersOf(handle);
  DropQueuedFor(handle);
  world.windows.erase(static_cast<std::uintptr_t>(handle));
}

class SimDestroySteps final : public window_tree::DestroySteps {
 public:
  bool IsLiving(WindowHandle window) override { return FindLiving(window) != nullptr; }
  std::vector<WindowHandle> OwnedBy(WindowHandle owner) override {
    std::vector<WindowHandle> owned;
    for (const auto& [key, window] : TheWorld().windows) {
      if (window->owner == owner && !window->destroying) owned.push_back(window->handle);
    }
    return owned;
  }
  std::vector<WindowHandle> ChildrenOf(WindowHandle window) override {
    SimWindow* found = Find(window);
    return found == nullptr ? std::vector<WindowHandle>{} : found->children;
  }
  void LeaveTree(WindowHandle top) override { LeaveSubtree(top, true); }
  void MarkDestroying(WindowHandle window) override {
    if (SimWindow* found = Find(window)) found->destroying = true;
  }
  void SendDestroy(WindowHandle window) override { Send(window, vocab::msg::Destroy); }
  void Finish(WindowHandle window) override { FinishWindow(window); }
};

}  // namespace
}  // namespace pelmora::sim::detail

namespace pelmora::platform {

using namespace sim::detail;

WindowHandle CreateNativeWindow(const WindowSpec& request) {
  World& world = TheWorld();
  if (world.refusedClasses.contains(request.windowClass)) return WindowHandle::None;
  if (request.parent != WindowHandle::None && FindLiving(request.parent) == nullptr) {
    return WindowHandle::None;
  }
  // As on Windows: a child window needs a parent.
  if ((request.style & vocab::style::Child) != 0 && request.parent == WindowHandle::None) {
    return WindowHandle::None;
  }
  auto window = std::make_unique<SimWindow>();
  window->handle = static_cast<WindowHandle>(nextHandle++);
  window->windowClass = request.windowClass;
  window->className = std::string(request.className);
  window->style = request.style & ~kStateBits;
  window->exStyle = request.exStyle;
  window->topmost = (request.exStyle & vocab::exstyle::Topmost) != 0;
  window->visible = (request.style & vocab::style::Visible) != 0;
  window->enabled = (request.style & vocab::style::Disabled) == 0;
  window->minimized = (request.style & vocab::style::Minimize) != 0;
  window->maximized = (request.style & vocab::style::Maximize) != 0;
  window->bounds = request.rect;
  window->restoredBounds = request.rect;
  window->parent = request.parent;
  window->owner = request.owner;
  window->childId = request.childId;
  window->text = std::string(request.text);
  window->procedure = request.procedure;
  const WindowHandle handle = window->handle;
  if (request.parent != WindowHandle::None) {
    // A new child goes to the bottom of its siblings, so creation order is stacking order.
    Find(request.parent)->children.push_back(handle);
  } else {
    world.topLevel.insert(world.topLevel.begin(), handle);
  }
  world.windows.emplace(static_cast<std::uintptr_t>(handle), std::move(window));
  return handle;
}

void DestroyNativeWindow(WindowHandle handle) {
  SimDestroySteps steps;
  window_tree::DestroyWindowTree(handle, steps);
}

bool WindowExists(WindowHandle window) { return Find(window) != nullptr; }

WindowHandle ParentOf(WindowHandle window) {
  SimWindow* found = Find(window);
  return found == nullptr ? WindowHandle::None : found->parent;
}

void Reparent(WindowHandle handle, WindowHandle newParent) {
  SimWindow* window = FindLiving(handle);
  if (window == nullptr || window->parent == newParent) return;
  if (newParent != WindowHandle::None &&
      (FindLiving(newParent) == nullptr || IsSameOrDescendant(newParent, handle))) {
    return;
  }
  std::erase(SiblingsOf(*window), handle);
  window->parent = newParent;
  std::vector<WindowHandle>& siblings = SiblingsOf(*window);
  siblings.insert(siblings.begin(), handle);
}

namespace {

Rect WorkArea() { return WorkAreaNear(WindowHandle::None); }

// Leaves the minimized or maximized state for the normal one.
void RestoreState(WindowHandle handle) {
  SimWindow* window = FindLiving(handle);
  if (window == nullptr) return;
  if (window->maximized) {
    window->maximized = false;
    window->minimized = false;
    ApplyBounds(handle, window->restoredBounds, 0);
  } else if (window->minimized) {
    window->minimized = false;
    const Size client = ClientSize(*window);
    Send(handle, vocab::msg::Size, 0, PackPoint(client.width, client.height));
  }
}

}  // namespace

void ShowNativeWindow(WindowHandle handle, vocab::Show command) {
  SimWindow* window = FindLiving(handle);
  if (window == nullptr) return;
  const bool topLevel = window->parent == WindowHandle::None;
  if (command == vocab::Show::Hide) {
    if (!window->visible) return;
    window->visible = false;
    Send(handle, vocab::msg::ShowWindow, 0);
    LeaveSubtree(handle, true);
    return;
  }
  if (!window->visible) {
    window->visible = true;
    Send(handle, vocab::msg::ShowWindow, 1);
    if (topLevel && TheWorld().observer.windowShown) TheWorld().observer.windowShown(handle);
  }
  window = FindLiving(handle);
  if (window == nullptr) return;
  switch (command) {
    case vocab::Show::Normal:
    case vocab::Show::Restore:
      RestoreState(handle);
      break;
    case vocab::Show::ShowMaximized:
      if (!window->maximized) {
        if (!window->minimized) window->restoredBounds = window->bounds;
        window->minimized = false;
        window->maximized = true;
        ApplyBounds(handle, WorkArea(), 2);
      }
      break;
    case vocab::Show::ShowMinimized:
      if (!window->minimized) {
        window->minimized = true;
        Send(handle, vocab::msg::Size, 1, 0);
      }
      break;
    case vocab::Show::Show:
    case vocab::Show::ShowNoActivate:
    case vocab::Show::Hide:
      break;
  }
  if (topLevel && command != vocab::Show::ShowNoActivate) ActivateTopLevel(handle);
}

bool IsShown(WindowHandle handle) {
  return window_tree::IsShownChain(handle, [](WindowHandle window) { return Find(window); });
}

bool IsMinimized(WindowHandle window) {
  SimWindow* found = Find(window);
  return found != nullptr && found->minimized;
}

bool IsMaximized(WindowHandle window) {
  SimWindow* found = Find(window);
  return found != nullptr && found->maximized;
}

void EnableNativeWindow(WindowHandle handle, bool enabled) {
  SimWindow* window = FindLiving(handle);
  if (window == nullptr || window->enabled == enabled) return;
  window->enabled = enabled;
  if (!enabled) LeaveSubtree(handle, false);
}

bool IsEnabled(WindowHandle window) {
  SimWindow* found = Find(window);
  return found != nullptr && found->enabled;
}

}  // namespace pelmora::platform
