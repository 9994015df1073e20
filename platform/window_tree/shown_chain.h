// Whether a window can be seen: it and every window up to its top level are visible. The same
// rule on the back ends that keep their own windows (gtk and sim), over each one's records
// (anything with `visible` and `parent`).
#pragma once

#include "platform/platform.h"

namespace pelmora::window_tree {

// `find` turns a handle into the back end's record, or null.
template <typename FindRecord>
bool IsShownChain(platform::WindowHandle window, FindRecord find) {
  auto* record = find(window);
  if (record == nullptr) return false;
  for (; record != nullptr; record = find(record->parent)) {
    if (!record->visible) return false;
  }
  return true;
}

}  // namespace pelmora::window_tree
