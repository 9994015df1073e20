#include "platform/win32/pop_up_window.h"

#include <memory>

#include "platform/platform.h"
#include "platform/win32/browser_event_sink.h"
#include "platform/win32/hosted_control.h"
#include "platform/win32/text_conversion.h"

namespace pelmora::platform::win32 {

namespace {

constexpr wchar_t kClassName[] = L"PelmoraPopUp";
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The pop-up's page raises nothing in the run time (no control of the program shows it);
// its title becomes the caption, and its own new windows open as pop-ups too.
class PopUpWindow final : public IgnoringBrowserEvents,
                          public BrowserSiteListener,
                          public NewWindowHost {
 public:
  PopUpWindow() : sink_(new BrowserEventSink(*this, *this)) {}
  ~PopUpWindow() {
    if (deleted != nullptr) *deleted = true;
    ReleaseControl();
    sink_->Release();
  }
  PopUpWindow(const PopUpWindow&) = delete;
  PopUpWindow& operator=(const PopUpWindow&) = delete;

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // The control in the window, or false.
  bool Host(HWND window) {
    control_ = std::make_unique<HostedControl>(window, *this, *sink_, WindowKeys::AllThePages);
    if (!control_->Create()) return false;
    RECT client{};
    GetClientRect(window, &client);
    control_->FitTo(client.right, client.bottom);
    // The opener navigates it: it takes part in the opener's frame names and session.
    control_->Web()->put_RegisterAsBrowser(VARIANT_TRUE);
    return true;
  }

  IDispatch* Dispatch() {
    IDispatch* dispatch = nullptr;
    if (FAILED(control_->Web()->get_Application(&dispatch)) || dispatch == nullptr) {
      if (FAILED(control_->Web()->QueryInterface(IID_IDispatch,
                                                 reinterpret_cast<void**>(&dispatch)))) {
        dispatch = nullptr;
      }
    }
    return dispatch;
  }

  HWND window = nullptr;
  bool* deleted = nullptr;  // set while the window is being created

 private:
  void ReleaseControl() {
    sink_->Detach();
    control_.reset();
  }

  // BrowserEvents: the window shows its page's title; nothing else is asked of it.
  void OnTitleChange(std::string_view title) override {
    if (window != nullptr) SetWindowTextW(window, WideFrom936(title).c_str());
  }

  // BrowserSiteListener: the page is all the window has, so it may always take the focus.
  void OnModelessChanged(ModelessChannel, bool) override {}
  bool MayUiActivate() override { return true; }

  // NewWindowHost
  IDispatch* OpenNewWindow() override { return OpenPopUpWindow(window); }
  void OnWindowClosing() override {
    if (window != nullptr) PostMessageW(window, WM_CLOSE, 0, 0);
  }

  BrowserEventSink* sink_;
  std::unique_ptr<HostedControl> control_;
};

LRESULT CALLBACK PopUpWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                        LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<PopUpWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<PopUpWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_SIZE:
      if (self->control_) self->control_->FitTo(LOWORD(lParam), HIWORD(lParam));
      break;
    case WM_SETFOCUS:
      if (self->control_) self->control_->UiActivate();
      return 0;
    case WM_ACTIVATE:
      TellBrowsersOfActivation(window, LOWORD(wParam) != WA_INACTIVE);
      break;
    case WM_DESTROY:
      self->ReleaseControl();
      break;
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      self->window = nullptr;
      delete self;
      return DefWindowProcW(window, message, wParam, lParam);
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterPopUpClass() {
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &PopUpWindow::Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, L"DEFAULT_ICON");
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
  }();
  return registered;
}

}  // namespace

IDispatch* OpenPopUpWindow(HWND opener) {
  if (!RegisterPopUpClass()) return nullptr;
  auto* popUp = new PopUpWindow();
  bool deleted = false;
  popUp->deleted = &deleted;
  const HWND owner = GetAncestor(opener, GA_ROOT);
  const HWND window = CreateWindowExW(0, kClassName, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                      CW_USEDEFAULT, CW_USEDEFAULT, kWidth, kHeight, owner,
                                      nullptr, GetModuleHandleW(nullptr), popUp);
  if (window == nullptr) {
    // A window that got as far as its first message was freed with its last.
    if (!deleted) delete popUp;
    return nullptr;
  }
  popUp->deleted = nullptr;
  if (!popUp->Host(window)) {
    DestroyWindow(window);  // frees the pop-up
    return nullptr;
  }
  IDispatch* dispatch = popUp->Dispatch();
  if (dispatch == nullptr) {
    DestroyWindow(window);
    return nullptr;
  }
  ShowWindow(window, SW_SHOWNORMAL);
  return dispatch;
}

}  // namespace pelmora::platform::win32
