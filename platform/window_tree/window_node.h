// What every back end that keeps its own windows (gtk and sim) records of a window: its place
// in the tree, its owner, the state bits that follow it, and its procedure. Each back end's
// record extends this with what it needs of its own (widgets, a recorded paint state).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace pelmora::window_tree {

struct WindowNode {
  platform::WindowHandle handle = platform::WindowHandle::None;
  platform::WindowClass windowClass = platform::WindowClass::Frame;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  platform::Rect bounds;
  platform::WindowHandle parent = platform::WindowHandle::None;
  platform::WindowHandle owner = platform::WindowHandle::None;
  std::uint32_t childId = 0;
  // Code page 936 text, where the back end keeps it in the record.
  std::string text;
  bool visible = false;
  bool enabled = true;
  bool minimized = false;
  bool maximized = false;
  // RemoveMoveCommand took the move function away.
  bool movable = true;
  platform::FontSpec font;
  std::optional<std::pair<std::int32_t, std::int32_t>> editTextBand;  // top, height
  // Children, top of the stacking order first.
  std::vector<platform::WindowHandle> children;
  platform::WindowProcedure* procedure = nullptr;
  // Destroy has been sent; the window still exists until its final message has been handled.
  bool destroying = false;
};

}  // namespace pelmora::window_tree
