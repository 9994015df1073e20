// The edit box's own settings, kept in its record for the class behaviour and the tests.
#include "platform/sim/world.h"

namespace pelmora::platform {

using namespace sim::detail;

void SetEditLimit(WindowHandle edit, std::uint32_t maxLength) {
  if (SimWindow* found = FindLiving(edit)) found->editLimit = maxLength;
}

void SetEditPasswordChar(WindowHandle edit, std::uint16_t character) {
  if (SimWindow* found = FindLiving(edit)) found->passwordChar = character;
}

void SetEditSelection(WindowHandle edit, std::uint32_t start, std::uint32_t length) {
  if (SimWindow* found = FindLiving(edit)) found->editSelection = {start, length};
}

void SetEditTextBand(WindowHandle edit, std::int32_t top, std::int32_t height) {
  if (SimWindow* found = FindLiving(edit)) found->editTextBand = std::pair{top, height};
}

}  // namespace pelmora::platform
