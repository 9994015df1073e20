#include "platform/window_tree/destroy_sequence.h"

namespace pelmora::window_tree {
namespace {

using platform::WindowHandle;

void CollectLiving(WindowHandle window, DestroySteps& steps, std::vector<WindowHandle>& parentsFirst) {
  if (!steps.IsLiving(window)) return;
  parentsFirst.push_back(window);
  for (WindowHandle child : steps.ChildrenOf(window)) CollectLiving(child, steps, parentsFirst);
}

}  // namespace

void DestroyWindowTree(WindowHandle window, DestroySteps& steps) {
  if (!steps.IsLiving(window)) return;
  for (WindowHandle owned : steps.OwnedBy(window)) DestroyWindowTree(owned, steps);
  // An owned window's procedure may have destroyed its owner.
  if (!steps.IsLiving(window)) return;

  steps.LeaveTree(window);
  std::vector<WindowHandle> parentsFirst;
  CollectLiving(window, steps, parentsFirst);
  for (WindowHandle each : parentsFirst) steps.MarkDestroying(each);
  for (WindowHandle each : parentsFirst) steps.SendDestroy(each);
  for (auto each = parentsFirst.rbegin(); each != parentsFirst.rend(); ++each) steps.Finish(*each);
  steps.TreeGone(window);
}

}  // namespace pelmora::window_tree
