/*
 * Shared live-control plumbing for the kinds. CreateNative makes this control the procedure of its
 * native window before the window is created. OnMessage then gives the shared focus handling and
 * the final-message cleanup first, and passes everything else to the kind's Handle. MakeNotice and
 * Raise turn a control's event into a notice for the run time. EdgeStyles translates a BorderStyle
 * number into window style bits.
 */
#include "runtime/kinds/kind_live_control.h"

namespace pelmora {

StyleBits EdgeStyles(std::uint32_t borderStyle) {
  namespace ex = vocab::exstyle;
  switch (borderStyle) {
    case 1: return {0, ex::ClientEdge};
    case 2: return {0, ex::DialogModalFrame};
    case 3: return {0, ex::StaticEdge};
    case 4: return {0, ex::ClientEdge | ex::DialogModalFrame};
    case 5: return {vocab::style::Border, 0};
    default: return {0, 0};
  }
}

EventNotice MakeNotice(WindowId windowId, ControlId controlId, EventNumber event,
                       std::initializer_list<std::uint32_t> arguments) {
  EventNotice notice;
  notice.windowId = windowId;
  notice.controlId = controlId;
  notice.eventNumber = event;
  for (std::uint32_t argument : arguments) {
    // Arguments beyond the notice's fixed capacity are dropped silently.
    if (notice.argumentCount == notice.arguments.size()) break;
    notice.arguments[notice.argumentCount++] = argument;
  }
  return notice;
}

KindLiveControl::KindLiveControl(Runtime& runtime, const KindCreation& creation)
    : runtime_(runtime), windowId_(creation.windowId), controlId_(creation.controlId) {}

LiveControl* KindLiveControl::CreateNative(KindLiveControl* control, platform::WindowSpec request) {
  // The request is a copy, so setting the procedure here leaves the caller's spec untouched.
  // Messages sent during creation already reach this control.
  request.procedure = control;
  platform::WindowHandle handle = platform::CreateNativeWindow(request);
  if (handle == platform::WindowHandle::None) {
    // After a null result the caller must not touch the control again, because it no longer
    // exists.
    delete control;
    return nullptr;
  }
  control->window_ = handle;
  return control;
}

EventNotice KindLiveControl::Raise(EventNumber event, std::initializer_list<std::uint32_t> arguments,
                                   bool* handlerRan) {
  EventNotice notice = MakeNotice(windowId_, controlId_, event, arguments);
  const bool ran = runtime_.RaiseEvent(notice);
  if (handlerRan != nullptr) *handlerRan = ran;
  return notice;
}

std::intptr_t KindLiveControl::OnMessage(const platform::Message& message) {
  // Messages can arrive while the native window is still being created.
  if (window_ == platform::WindowHandle::None) window_ = message.window;

  if (message.id == vocab::msg::NcDestroy) {
    // The run time forgets the control first; then it goes, and nothing touches it again.
    if (reportsEnd_) runtime_.ControlDestroyed(windowId_, controlId_);
    delete this;
    return 0;
  }

  // A handler may destroy the window (and with it this control); stop then.
  platform::WindowHandle window = message.window;
  // GotFocus is raised before FocusArrived. FocusArrived runs only if the handler left the window
  // standing, which is checked through the copied handle because this control may already be gone.
  if (message.id == vocab::msg::SetFocus) {
    if (RaisesFocusEvents()) {
      Raise(common_event::GotFocus);
      if (!platform::WindowExists(window)) return 0;
    }
    FocusArrived();
    return 0;
  }
  // KillFocus returns at once after LostFocus, so nothing is touched after the handler. A kind
  // that does not raise focus events gets both focus messages in its Handle instead.
  if (message.id == vocab::msg::KillFocus && RaisesFocusEvents()) {
    Raise(common_event::LostFocus);
    return 0;
  }
  return Handle(message);
}

}  // namespace pelmora
