// What every kind's live control shares: it is the procedure of its native window, raises its
// events, reports its focus and frees itself after its window's final message. The window,
// edit box, label and button controls also hold their own property values as a KindValues.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "platform/platform.h"
#include "runtime/control_kind.h"
#include "runtime/kinds/kind_block.h"
#include "runtime/runtime.h"

namespace pelmora {

struct StyleBits {
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  friend bool operator==(const StyleBits&, const StyleBits&) = default;
};

// The edge of an edit box or a label by its BorderStyle: 0 none, 1 sunken, 2 raised modal
// frame, 3 thin, 4 sunken and raised, 5 single line. Other values give no edge.
StyleBits EdgeStyles(std::uint32_t borderStyle);
// The bits EdgeStyles may set, to clear them before applying a new edge.
inline constexpr StyleBits kEdgeStyleMask{vocab::style::Border,
                                          vocab::exstyle::ClientEdge |
                                              vocab::exstyle::DialogModalFrame |
                                              vocab::exstyle::StaticEdge};

EventNotice MakeNotice(WindowId windowId, ControlId controlId, EventNumber event,
                       std::initializer_list<std::uint32_t> arguments = {});

class KindLiveControl : public LiveControl, public platform::WindowProcedure {
 public:
  KindLiveControl(Runtime& runtime, const KindCreation& creation);

  platform::WindowHandle Window() const override { return window_; }
  std::intptr_t OnMessage(const platform::Message& message) final;

  WindowId OwnerWindowId() const { return windowId_; }
  ControlId Id() const { return controlId_; }

  // Creates the native window with this control as its procedure. On refusal the control
  // deletes itself and the result is null.
  static LiveControl* CreateNative(KindLiveControl* control, platform::WindowSpec request);

 protected:
  // The kind's own handling, after the shared one. Never called for the final message.
  virtual std::intptr_t Handle(const platform::Message& /*message*/) { return 0; }
  // The focus arrived at this control's window (after GotFocus was raised, when it is).
  virtual void FocusArrived() {}
  // Whether the window's focus changes reach the program as GotFocus and LostFocus.
  virtual bool RaisesFocusEvents() const { return true; }

  // Raises one of this control's events. The notice comes back with the handler's result;
  // `handlerRan` (when given) says whether a handler ran.
  EventNotice Raise(EventNumber event, std::initializer_list<std::uint32_t> arguments = {},
                    bool* handlerRan = nullptr);

  // Until the run time holds the control, its end is no news to the run time. A kind that
  // does more after its window exists, and may fail there, clears this until it is done.
  bool reportsEnd_ = true;

  Runtime& runtime_;
  const WindowId windowId_;
  const ControlId controlId_;
  platform::WindowHandle window_ = platform::WindowHandle::None;
};

// A live control whose own properties are a KindValues read from its kind block.
class KindValuesControl : public KindLiveControl {
 public:
  KindValuesControl(Runtime& runtime, const KindCreation& creation, KindValues values)
      : KindLiveControl(runtime, creation), values_(std::move(values)) {}

  KindValues& Values() { return values_; }
  const KindValues& Values() const { return values_; }

 protected:
  KindValues values_;
};

}  // namespace pelmora
