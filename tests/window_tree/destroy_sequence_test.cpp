// The destroy order the gtk and sim back ends share, on a small tree of plain records.
#include "platform/window_tree/destroy_sequence.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pelmora::window_tree {
namespace {

using platform::WindowHandle;
using ::testing::ElementsAre;

// destroying is set by MarkDestroying. It hides the window from IsLiving and OwnedBy until Finish
// erases the record.
struct Record {
  std::string name;
  WindowHandle parent = WindowHandle::None;
  WindowHandle owner = WindowHandle::None;
  std::vector<WindowHandle> children;
  bool destroying = false;
};

// Each DestroySteps call that matters appends to trace, so the tests compare the exact order in
// which DestroyWindowTree drives the steps.
class FakeTree final : public DestroySteps {
 public:
  WindowHandle Add(const std::string& name, WindowHandle parent = WindowHandle::None,
                   WindowHandle owner = WindowHandle::None) {
    // Handles are 1, 2, 3 and so on in creation order. The map therefore iterates them in that
    // order, which fixes the order OwnedBy returns.
    const auto handle = static_cast<WindowHandle>(++last_);
    records_[handle] = Record{name, parent, owner, {}, false};
    // Children are kept in insertion order, and that is the order they receive Destroy in the
    // traces.
    if (parent != WindowHandle::None) records_[parent].children.push_back(handle);
    return handle;
  }
  bool Exists(WindowHandle window) const { return records_.contains(window); }

  std::vector<std::string> trace;
  // Runs when a window receives its Destroy (a procedure that acts on other windows).
  std::map<std::string, std::function<void()>> onDestroy;

  // Windows that are erased or mid-sequence both count as not living. This is what lets a nested
  // DestroyWindowTree on such a window produce nothing.
  bool IsLiving(WindowHandle window) override {
    auto found = records_.find(window);
    return found != records_.end() && !found->second.destroying;
  }
  std::vector<WindowHandle> OwnedBy(WindowHandle owner) override {
    std::vector<WindowHandle> owned;
    for (const auto& [handle, record] : records_) {
      if (record.owner == owner && !record.destroying) owned.push_back(handle);
    }
    return owned;
  }
  std::vector<WindowHandle> ChildrenOf(WindowHandle window) override {
    // at() throws for an unknown window, so a step called on an already finished window would
    // surface as an exception.
    return records_.at(window).children;
  }
  void LeaveTree(WindowHandle top) override { trace.push_back("leave " + records_.at(top).name); }
  void MarkDestroying(WindowHandle window) override { records_.at(window).destroying = true; }
  void SendDestroy(WindowHandle window) override {
    const std::string name = records_.at(window).name;
    trace.push_back(name + " Destroy");
    // The trace entry is written before the action runs, so a nested sequence appears after "name
    // Destroy".
    if (auto action = onDestroy.find(name); action != onDestroy.end()) action->second();
  }
  void Finish(WindowHandle window) override {
    Record& record = records_.at(window);
    trace.push_back(record.name + " NcDestroy");
    // The window is removed from its parent's list only while the parent's record still exists.
    if (record.parent != WindowHandle::None && records_.contains(record.parent)) {
      std::erase(records_.at(record.parent).children, window);
    }
    records_.erase(window);
  }
  void TreeGone(WindowHandle) override { trace.push_back("gone"); }

 private:
  std::uintptr_t last_ = 0;
  std::map<WindowHandle, Record> records_;
};

TEST(DestroySequence, EveryDestroyParentsFirstThenEveryFinalMessageChildrenFirst) {
  FakeTree tree;
  const WindowHandle p = tree.Add("p");
  const WindowHandle a = tree.Add("a", p);
  tree.Add("a1", a);
  tree.Add("b", p);
  DestroyWindowTree(p, tree);
  // Destroy goes top-down in child order (p, a, a1, b), and NcDestroy runs in exactly the reverse
  // order (b, a1, a, p).
  EXPECT_THAT(tree.trace, ElementsAre("leave p", "p Destroy", "a Destroy", "a1 Destroy",
                                      "b Destroy", "b NcDestroy", "a1 NcDestroy", "a NcDestroy",
                                      "p NcDestroy", "gone"));
  EXPECT_FALSE(tree.Exists(p));
}

TEST(DestroySequence, OwnedWindowsGoFirstEachWithItsWholeSequence) {
  FakeTree tree;
  const WindowHandle owner = tree.Add("owner");
  const WindowHandle owned = tree.Add("owned", WindowHandle::None, owner);
  tree.Add("child", owned);
  DestroyWindowTree(owner, tree);
  // The owned window's whole sequence, ending in "gone", completes before the owner's own "leave".
  EXPECT_THAT(tree.trace,
              ElementsAre("leave owned", "owned Destroy", "child Destroy", "child NcDestroy",
                          "owned NcDestroy", "gone", "leave owner", "owner Destroy",
                          "owner NcDestroy", "gone"));
}

TEST(DestroySequence, AWindowDestroyedAgainFromInsideItsSequenceIsNotDestroyedTwice) {
  FakeTree tree;
  const WindowHandle frame = tree.Add("frame");
  const WindowHandle child = tree.Add("child", frame);
  const WindowHandle other = tree.Add("other");
  tree.onDestroy["frame"] = [&] {
    DestroyWindowTree(child, tree);  // already on its way: nothing
    DestroyWindowTree(other, tree);  // another tree: its whole sequence, at once
  };
  DestroyWindowTree(frame, tree);
  // child gets no entries from the nested call. other's full sequence lands between "frame
  // Destroy" and "child Destroy".
  EXPECT_THAT(tree.trace, ElementsAre("leave frame", "frame Destroy", "leave other",
                                      "other Destroy", "other NcDestroy", "gone", "child Destroy",
                                      "child NcDestroy", "frame NcDestroy", "gone"));
}

}  // namespace
}  // namespace pelmora::window_tree
