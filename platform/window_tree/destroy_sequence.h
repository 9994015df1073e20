// The order in which a window and everything that goes with it are destroyed, as the Windows
// program's system does it, for the back ends that keep their own windows (gtk and sim):
//   1. the windows it owns, each with its own whole sequence, before it;
//   2. Destroy to the window and then to every descendant, parents before children;
//   3. the final message (NcDestroy) to each of them, children before parents, after which
//      the window's record goes.
// Every procedure may destroy windows, its own among them, from inside any message; the
// sequence therefore asks the back end again about every window before each step.
#pragma once

#include <vector>

#include "platform/platform.h"

namespace pelmora::window_tree {

// What a back end does at each step of the sequence.
class DestroySteps {
 public:
  // The window exists and has not yet been sent its Destroy.
  virtual bool IsLiving(platform::WindowHandle window) = 0;
  // Living windows whose owner is this window.
  virtual std::vector<platform::WindowHandle> OwnedBy(platform::WindowHandle window) = 0;
  // Its children, top of the stacking order first.
  virtual std::vector<platform::WindowHandle> ChildrenOf(platform::WindowHandle window) = 0;
  // Before any message: the focus and the activation leave the tree while it fully exists.
  virtual void LeaveTree(platform::WindowHandle /*top*/) {}
  // From here on the window no longer counts as living.
  virtual void MarkDestroying(platform::WindowHandle window) = 0;
  virtual void SendDestroy(platform::WindowHandle window) = 0;
  // The final message, then the record goes.
  virtual void Finish(platform::WindowHandle window) = 0;
  // After the whole tree is gone (the native widgets of the top window, for instance).
  virtual void TreeGone(platform::WindowHandle /*top*/) {}

 protected:
  ~DestroySteps() = default;
};

void DestroyWindowTree(platform::WindowHandle window, DestroySteps& steps);

}  // namespace pelmora::window_tree
