// Screen metrics and text measuring of the simulated system: one 1280 x 1024 monitor.
#include <cstdlib>

#include "platform/sim/world.h"

namespace pelmora::platform {

using namespace sim::detail;

Size ScreenSize() { return Size{1280, 1024}; }

// One monitor; the task bar takes the bottom 40 pixels.
Rect WorkAreaNear(WindowHandle) { return Rect{0, 0, 1280, 984}; }

std::int32_t EdgeHeight() { return 2; }

Colour FaceColour() { return 0x00F0F0F0; }

Size MeasureText(const FontSpec& font, std::string_view text) {
  std::int32_t height = 13;
  if (font.logFont) {
    const auto& bytes = *font.logFont;  // lfHeight: the first field, little-endian
    const auto logicalHeight = static_cast<std::int32_t>(
        bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
    if (logicalHeight != 0) height = std::abs(logicalHeight);
  }
  return Size{static_cast<std::int32_t>(text.size()) * 6, height};
}

}  // namespace pelmora::platform
