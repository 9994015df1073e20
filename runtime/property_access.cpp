// ReadProperty and WriteProperty: the common properties 0 to 7 kept in the record (and applied
// to the live window), the kinds' own properties through their operations, each value carried
// across by the rules of its PropertyType.
#include <algorithm>
#include <string>

#include "runtime/property_transfer.h"
#include "runtime/runtime.h"
#include "runtime/runtime_state.h"
#include "runtime/runtime_texts.h"

namespace pelmora {

namespace {

// Positions are clamped to [-32627, 32627] and sizes to [0, 32627].
constexpr std::int32_t kPositionLimit = 32627;

// The property's type from the kind's list; the common ones are the same for every kind.
PropertyType TypeOf(const ControlKind* kind, PropertyNumber property) {
  // Indexed by the full property number, common ones included. No kind, a negative number or one
  // past the kind's list gives PropertyType{0}.
  if (kind == nullptr || property < 0) return PropertyType{0};
  auto types = kind->PropertyTypes();
  if (static_cast<std::size_t>(property) >= types.size()) return PropertyType{0};
  return types[static_cast<std::size_t>(property)];
}

// Where an access lands: the loaded window, the record's stored index (0 is the window itself),
// its description, and its kind, which is null when no linked kind has that id.
struct Target {
  LoadedWindow* window = nullptr;
  std::size_t index = 0;
  ControlDescription* control = nullptr;
  ControlKind* kind = nullptr;
};

// A ControlId that names no control of the window is a fault of the calling code. It is
// reported with the text of an unknown window: the control it means cannot be reached.
Target FindTarget(Runtime& runtime, State& state, std::span<ControlKind* const> kinds,
                  WindowId windowId, ControlId controlId) {
  Target target;
  target.window = state.FindWindow(windowId);
  // ReportRuntimeError does not return, so the dereferences below only run once the window and
  // record are found.
  if (target.window == nullptr) runtime.ReportRuntimeError(runtime_text::kWindowOfAccessUnknown);
  auto& records = target.window->description.records;
  auto index = FindRecord(records, controlId);
  // Menu items are records too, but they have no properties here.
  if (!index || records[*index].IsMenuItem()) {
    runtime.ReportRuntimeError(runtime_text::kWindowOfAccessUnknown);
  }
  target.index = *index;
  target.control = &records[*index].description;
  target.kind = FindKind(kinds, target.control->kind);
  return target;
}

// Only the low 32 bits count, read as signed. For example, 0xFFFFFFFF is -1: it stays -1 as a Left
// but becomes 0 as a Width, and 40000 becomes 32627.
std::int32_t Clamp(std::uintptr_t low, std::int32_t minimum) {
  return std::clamp(static_cast<std::int32_t>(static_cast<std::uint32_t>(low)), minimum,
                    kPositionLimit);
}

void SetFlag(std::uint32_t& flags, std::uint32_t flag, bool on) {
  flags = on ? (flags | flag) : (flags & ~flag);
}

}  // namespace

void Runtime::WriteProperty(WindowId windowId, ControlId controlId, PropertyNumber property,
                            std::int32_t /*index: font parts only*/, std::uintptr_t low,
                            std::uint32_t high) {
  Target target = FindTarget(*this, *state_, image_.kinds, windowId, controlId);
  ControlDescription& control = *target.control;
  LiveControl* live = target.window->LiveAt(target.index);
  const platform::WindowHandle handle = live != nullptr ? live->Window() : platform::WindowHandle::None;
  const bool neverShown = target.kind != nullptr && target.kind->Attributes().neverShown;

  // Common properties are kept in the record even when the control is not live; when it is live
  // they are also applied to its native window. They never reach the kind, so they work without a
  // linked kind.
  if (property >= 0 && property < common_property::FirstOwn) {
    switch (property) {
      case common_property::Left:
      case common_property::Top:
      case common_property::Width:
      case common_property::Height: {
        // Both this test and the arrays indexed by `property` rely on Left, Top, Width and Height
        // being numbered 0 to 3 in that order.
        const bool isPosition = property <= common_property::Top;
        const std::int32_t value = Clamp(low, isPosition ? -kPositionLimit : 0);
        std::int32_t* stored[] = {&control.left, &control.top, &control.width, &control.height};
        *stored[property] = value;
        if (live != nullptr) {
          // Only the one field is replaced in the live bounds, so the other three keep their
          // current on-screen values rather than the stored ones.
          platform::Rect bounds = platform::BoundsOf(handle);
          std::int32_t* current[] = {&bounds.left, &bounds.top, &bounds.width, &bounds.height};
          *current[property] = value;
          platform::SetBounds(handle, bounds);
        }
        break;
      }
      case common_property::Tag:
        // The tag keeps its own copy of the caller's text; a null address gives an empty tag.
        control.tag = low != 0 ? reinterpret_cast<const char*>(low) : "";
        break;
      case common_property::Visible:
        SetFlag(control.stateFlags, state_flag::Visible, static_cast<std::uint32_t>(low) != 0);
        // A kind that is never shown keeps its window hidden whatever the flag says.
        if (live != nullptr && !neverShown) {
          platform::ShowNativeWindow(handle, static_cast<std::uint32_t>(low) != 0
                                                 ? vocab::Show::ShowNoActivate
                                                 : vocab::Show::Hide);
        }
        break;
      case common_property::Disabled:
        SetFlag(control.stateFlags, state_flag::Disabled, static_cast<std::uint32_t>(low) != 0);
        // The native window's enabled state is the inverse of the Disabled flag.
        if (live != nullptr) platform::EnableNativeWindow(handle, static_cast<std::uint32_t>(low) == 0);
        break;
      case common_property::MousePointer: {
        // PrepareForKind points into the caller's value, so the bytes are copied into the record
        // here.
        OwnValue data = PrepareForKind(PropertyType::MousePointer, low, high);
        control.mousePointer.assign(data.bytes, data.bytes + data.byteCount);
        // The cursor made from it would change here; pointer data makes none (see the loader).
        break;
      }
    }
    return;
  }

  // Own properties need both a live control and a linked kind.
  if (live == nullptr || target.kind == nullptr) {
    ReportRuntimeError(runtime_text::kWindowNotLoaded);
  }
  ControlKind& kind = *target.kind;
  const OwnValue value = PrepareForKind(TypeOf(target.kind, property), low, high);
  // The kind numbers its own properties from 0, so FirstOwn is the kind's 0. A true result asks
  // for the control to be made again.
  const bool rebuild = kind.WriteOwnProperty(*this, *live, property - common_property::FirstOwn, value);
  // The window itself is never rebuilt. The slot must still hold the same control, since the write
  // may have run code that destroyed or replaced it.
  if (rebuild && target.index != 0 && kind.Attributes().rebuildAllowed &&
      target.window->LiveAt(target.index) == live) {
    RebuildControl(*target.window, target.index);
  }
}

PropertyWords Runtime::ReadProperty(WindowId windowId, ControlId controlId,
                                    PropertyNumber property, std::int32_t /*index*/) {
  Target target = FindTarget(*this, *state_, image_.kinds, windowId, controlId);
  const ControlDescription& control = *target.control;
  LiveControl* live = target.window->LiveAt(target.index);
  const platform::WindowHandle handle = live != nullptr ? live->Window() : platform::WindowHandle::None;

  // The value's 32-bit pattern goes in the low word, so -1 reads back as 0xFFFFFFFF there.
  auto integer = [](std::int32_t value) {
    return PropertyWords{static_cast<std::uint32_t>(value), 0};
  };
  if (property >= 0 && property < common_property::FirstOwn) {
    switch (property) {
      case common_property::Left:
      case common_property::Top:
      case common_property::Width:
      case common_property::Height: {
        // While the control is live, its actual native bounds are returned; these may differ from
        // the stored ones once the window has been moved or sized.
        if (live == nullptr) {
          const std::int32_t stored[] = {control.left, control.top, control.width, control.height};
          return integer(stored[property]);
        }
        const platform::Rect bounds = platform::BoundsOf(handle);
        const std::int32_t current[] = {bounds.left, bounds.top, bounds.width, bounds.height};
        return integer(current[property]);
      }
      case common_property::Tag:
        // A new heap text is returned, which is null when the tag is empty.
        return {reinterpret_cast<std::uintptr_t>(NewTextValue(*this, control.tag.c_str())), 0};
      case common_property::Visible:
        // While the control is live, this reads the native window's state, not the stored flag. A
        // kind that is never shown keeps its window hidden even when the flag is set.
        return integer(live != nullptr ? platform::IsShown(handle)
                                       : (control.stateFlags & state_flag::Visible) != 0);
      case common_property::Disabled:
        return integer(live != nullptr ? !platform::IsEnabled(handle)
                                       : (control.stateFlags & state_flag::Disabled) != 0);
      // MousePointer is the only common property the cases above leave.
      default:  // MousePointer
        return {reinterpret_cast<std::uintptr_t>(NewByteData(
                    *this, control.mousePointer.data(),
                    static_cast<std::uint32_t>(control.mousePointer.size()))),
                0};
    }
  }

  if (live == nullptr || target.kind == nullptr) {
    ReportRuntimeError(runtime_text::kWindowNotLoaded);
  }
  OwnValue value;
  // The result is not looked at: an index the kind does not have reads as 0 or null.
  target.kind->ReadOwnProperty(*this, *live, property - common_property::FirstOwn, value);
  // The value is converted by the type of the full property number, matching WriteProperty.
  return ConvertForCaller(TypeOf(target.kind, property), value, *this);
}

// A live control is replaced by a new one made from its saved property block, keeping its bounds,
// parent, child id, enabled state, stacking place, visibility and focus.
void Runtime::RebuildControl(LoadedWindow& window, std::size_t index) {
  // Waiting messages are pumped before and after the swap. Events are held off by raising the
  // counter directly.
  platform::PumpWaitingMessages();
  ++eventsSuppressed_;

  // The pump may have ended the window or the control.
  LiveControl* old = window.LiveAt(index);
  if (old != nullptr) {
    const ControlRecord& record = window.description.records[index];
    ControlKind* kind = FindKind(image_.kinds, record.description.kind);
    const platform::WindowHandle oldWindow = old->Window();
    const platform::Rect bounds = platform::BoundsOf(oldWindow);
    // The block is saved from the old control, so its current own values, the one just written
    // included, go into the new one.
    const std::vector<std::uint8_t> block = kind->SaveKindPropertyBlock(*old);

    KindCreation creation;
    creation.block = block;
    // The Disabled style follows the live window's state rather than the stored flag.
    creation.style = CreationStyle(record.description, kind->Attributes()) &
                     ~vocab::style::Disabled;
    if (!platform::IsEnabled(oldWindow)) creation.style |= vocab::style::Disabled;
    creation.parent = platform::ParentOf(oldWindow);
    creation.childId = window.slots[index].childId;
    creation.left = bounds.left;
    creation.top = bounds.top;
    creation.width = bounds.width;
    creation.height = bounds.height;
    creation.windowId = window.description.windowId;
    creation.controlId = record.controlId;

    // When the kind cannot make the new control, the old one stays: the value written is lost,
    // but the control and everything else in the window still work.
    if (LiveControl* replacement = kind->CreateKindControl(*this, creation)) {
      const platform::WindowHandle newWindow = replacement->Window();
      const bool wasShown = platform::IsShown(oldWindow);
      const bool hadFocus = platform::FocusedWindow() == oldWindow;
      // The slot points at the replacement before the old window is destroyed. `rebuilding` is
      // true only while that destruction runs.
      window.slots[index].live = replacement;
      // Placing the new window directly below the old one keeps its place in the stacking order
      // once the old one is gone.
      platform::PlaceBelow(newWindow, oldWindow);
      platform::SendToWindow(newWindow, vocab::msg::DataRefresh, 0, 0);
      platform::SendToWindow(newWindow, vocab::msg::PageRefresh, 0, 0);
      if (wasShown) platform::ShowNativeWindow(newWindow, vocab::Show::ShowNoActivate);
      state_->rebuilding = true;
      platform::DestroyNativeWindow(oldWindow);
      state_->rebuilding = false;
      // Focus moves to the new window only if the old one had it and the new one still exists.
      if (hadFocus && platform::WindowExists(newWindow)) platform::SetFocusTo(newWindow);
    }
  }

  platform::PumpWaitingMessages();
  // The counter is lowered only while it is above zero, so it never goes negative.
  if (eventsSuppressed_ > 0) --eventsSuppressed_;
}

}  // namespace pelmora
