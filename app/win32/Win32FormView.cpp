#include "app/win32/Win32FormView.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/core/AppTexts.h"
#include "platform/LauncherError.h"
#include "platform/win32/WideText.h"

using platform::win32::Narrow;
using platform::win32::Widen;

namespace {

constexpr const wchar_t* WindowClass = L"KestorinVantrelWindow";
// The names of the program's resources (res/Kestorin.rc).
constexpr const wchar_t* ProgramIconName = L"MAINICON";
constexpr const wchar_t* PictureName = L"FACE";
constexpr DWORD WindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD WindowExStyle = 0;
// Control ids start above IDOK and IDCANCEL: the dialog manager sends those for Return and
// Escape, and they must not pass for a click on a control.
constexpr WORD FirstControlId = 100;

WORD IdOf(ControlId id) { return static_cast<WORD>(FirstControlId + static_cast<int>(id)); }

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), int(text.size()))));
  return text;
}

// The log keeps lines as Windows does, ended by CR LF; the program speaks of LF.
std::string WithoutCarriageReturns(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

UINT BoxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return MB_ICONINFORMATION;
    case MessageIcon::Warning:
      return MB_ICONWARNING;
    case MessageIcon::Error:
      break;
  }
  return MB_ICONERROR;
}

// While a question box of this thread comes up: gives its buttons the window's own words, which
// the system would otherwise take from its display language. A computer-based training (CBT)
// hook sees the box's activation before it is shown.
thread_local HHOOK QuestionHook = nullptr;

LRESULT CALLBACK WordQuestionButtons(int code, WPARAM wParam, LPARAM lParam) {
  const HHOOK hook = QuestionHook;
  const HWND box = reinterpret_cast<HWND>(wParam);
  // Wine hands a thread's hook the activations of other programs' windows too: only a window of
  // this thread is the question box.
  if (code == HCBT_ACTIVATE && GetWindowThreadProcessId(box, nullptr) == GetCurrentThreadId()) {
    SetDlgItemTextW(box, IDYES, Widen(YesButtonText).c_str());
    SetDlgItemTextW(box, IDNO, Widen(NoButtonText).c_str());
    // Only the box itself: whatever the player opens from it keeps its own words.
    UnhookWindowsHookEx(hook);
    QuestionHook = nullptr;
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

}  // namespace

Win32FormView::Win32FormView(HINSTANCE instance) : Instance_(instance) {
  BigIcon_ = static_cast<HICON>(LoadImageW(instance, ProgramIconName, IMAGE_ICON,
                                           GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                           LR_DEFAULTCOLOR));
  SmallIcon_ = static_cast<HICON>(LoadImageW(instance, ProgramIconName, IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = BigIcon_;
  windowClass.hIconSm = SmallIcon_;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = WindowClass;
  RegisterClassExW(&windowClass);

  CreateFonts();
  RECT frame{0, 0, Scaled(DesignClientWidth), Scaled(DesignClientHeight)};
  AdjustWindowRectEx(&frame, WindowStyle, FALSE, WindowExStyle);
  try {
    // An unowned top-level window: it is the one on the taskbar, no hidden window stands in.
    Window_ = CreateWindowExW(WindowExStyle, WindowClass, Widen(WindowCaption).c_str(), WindowStyle,
                              CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                              frame.bottom - frame.top, nullptr, nullptr, instance, this);
    if (!Window_) throw platform::LauncherError(WindowNotMadeText);

    // An icon, so that the button draws it with its background see-through.
    Picture_ = static_cast<HICON>(
        LoadImageW(instance, PictureName, IMAGE_ICON, PictureSize, PictureSize, 0));
    for (const ControlSpec& entry : FormControls) CreateControl(entry);
    SetTabOrder();
  } catch (...) {
    // No view is made, so no destructor follows: the half-made window goes now, detached from
    // this object first, so that its last messages neither reach an object that is not there
    // nor end the message loop of the box that reports the failure.
    if (Window_) {
      SetWindowLongPtrW(Window_, GWLP_USERDATA, 0);
      DestroyWindow(Window_);
      Window_ = nullptr;
    }
    ReleaseGraphics();
    throw;
  }
}

Win32FormView::~Win32FormView() {
  if (Window_ && IsWindow(Window_)) DestroyWindow(Window_);
  ReleaseGraphics();
}

void Win32FormView::ReleaseGraphics() {
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(Font_), static_cast<HGDIOBJ>(BoldFont_)})
    if (object) DeleteObject(object);
  for (HICON icon : {Picture_, BigIcon_, SmallIcon_})
    if (icon) DestroyIcon(icon);
}

void Win32FormView::CreateFonts() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  // 11 pixels at 96 dots per inch, grown with the system's setting.
  const int characterHeight = -MulDiv(DesignFontPixelSize, dpi, DesignDpi);
  const auto make = [&](int weight) {
    return CreateFontW(characterHeight, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, Widen(DesignFontFamily).c_str());
  };
  Font_ = make(FW_NORMAL);
  BoldFont_ = make(FW_BOLD);
  const HGDIOBJ previous = SelectObject(screen, Font_);
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen, &metrics);
  SelectObject(screen, previous);
  ReleaseDC(nullptr, screen);
  TextHeight_ = metrics.tmHeight;
  if (TextHeight_ > 0 && TextHeight_ != DesignTextHeight)
    Scale_ = static_cast<double>(TextHeight_) / DesignTextHeight;
}

int Win32FormView::Scaled(int designPixels) const {
  return static_cast<int>(std::lround(designPixels * Scale_));
}

void Win32FormView::CreateControl(const ControlSpec& entry) {
  const wchar_t* className = L"STATIC";
  DWORD style = WS_CHILD;
  DWORD exStyle = 0;
  int height = Scaled(entry.Height);
  switch (entry.Kind) {
    case ControlKind::Label:
      style |= SS_LEFT | SS_NOPREFIX;
      break;
    case ControlKind::Edit:
      className = WC_EDITW;
      style |= ES_AUTOHSCROLL | (entry.Masked ? ES_PASSWORD : 0);
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::VersionBox:
      className = WC_COMBOBOXW;
      style |= CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL;
      // The height of a combo box includes its list when dropped down.
      height += Scaled(VersionItemHeight * VisibleVersions + 2);
      break;
    case ControlKind::PushButton:
      className = WC_BUTTONW;
      style |= BS_PUSHBUTTON | BS_MULTILINE;
      break;
    case ControlKind::PictureButton:
      className = WC_BUTTONW;
      style |= BS_PUSHBUTTON | BS_ICON;
      break;
    case ControlKind::Log:
      className = WC_EDITW;
      // Without a horizontal scroll style a multi-line edit wraps its lines at words.
      style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::ProgressBar:
      className = PROGRESS_CLASSW;
      break;
    case ControlKind::RadioButton:
      className = WC_BUTTONW;
      style |= BS_AUTORADIOBUTTON;
      break;
  }
  if (entry.TabOrder && entry.Kind != ControlKind::ProgressBar) style |= WS_TABSTOP;
  // Each control is a group of its own, but for the radio buttons (the launch modes): the first
  // starts their one group, and the others join it.
  if (entry.Kind != ControlKind::RadioButton || !RadioGroupStarted_) style |= WS_GROUP;
  if (entry.Kind == ControlKind::RadioButton) RadioGroupStarted_ = true;
  if (!entry.HiddenAtStart) style |= WS_VISIBLE;

  HWND control = CreateWindowExW(
      exStyle, className, Widen(entry.Text).c_str(), style, Scaled(entry.Left), Scaled(entry.Top),
      Scaled(entry.Width), height, Window_,
      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IdOf(entry.Id))), Instance_, nullptr);
  if (!control) throw platform::LauncherError(ControlNotMadeText(entry.Name));
  Controls_[static_cast<std::size_t>(entry.Id)] = control;
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(entry.Bold ? BoldFont_ : Font_),
               FALSE);

  switch (entry.Kind) {
    case ControlKind::Label:
      FitLabel(entry.Id);
      break;
    case ControlKind::Edit:
    case ControlKind::Log:
      // No length limit: a session can be long.
      SendMessageW(control, EM_SETLIMITTEXT, 0, 0);
      break;
    case ControlKind::VersionBox:
      SendMessageW(control, CB_SETMINVISIBLE, VisibleVersions, 0);
      SendMessageW(control, CB_SETITEMHEIGHT, 0, Scaled(VersionItemHeight));
      break;
    case ControlKind::PictureButton:
      SendMessageW(control, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(Picture_));
      break;
    case ControlKind::ProgressBar:
      SendMessageW(control, PBM_SETRANGE32, 0, ProgressMaximum);
      SendMessageW(control, PBM_SETPOS, 0, 0);
      break;
    case ControlKind::RadioButton:
      SendMessageW(control, BM_SETCHECK, entry.CheckedAtStart ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    case ControlKind::PushButton:
      break;
  }
}

void Win32FormView::FitLabel(ControlId id) {
  HWND label = Control(id);
  const std::wstring text = WindowText(label);
  HDC context = GetDC(label);
  const HGDIOBJ previous =
      SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(context, previous);
  ReleaseDC(label, context);
  SetWindowPos(label, nullptr, 0, 0, size.cx, std::max<LONG>(size.cy, TextHeight_),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32FormView::SetTabOrder() {
  // Tab follows the order of the controls among their siblings: the tab stops in their order
  // first, then the rest.
  std::vector<const ControlSpec*> order;
  for (const ControlSpec& entry : FormControls) order.push_back(&entry);
  std::stable_sort(order.begin(), order.end(), [](const ControlSpec* a, const ControlSpec* b) {
    return a->TabOrder.value_or(ControlCount) < b->TabOrder.value_or(ControlCount);
  });
  HWND previous = HWND_TOP;
  for (const ControlSpec* entry : order) {
    SetWindowPos(Control(entry->Id), previous, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = Control(entry->Id);
  }
}

void Win32FormView::Show(int showCommand) {
  ShowWindow(Window_, showCommand);
  UpdateWindow(Window_);
}

bool Win32FormView::TakeNavigation(MSG& message) {
  return IsDialogMessageW(Window_, &message) != FALSE;
}

LRESULT CALLBACK Win32FormView::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* view = reinterpret_cast<Win32FormView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!view) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCCREATE) view->Window_ = window;
  return view->OnMessage(window, message, wParam, lParam);
}

// window is the procedure's own: Window_ is cleared on the last message, which still needs the
// default processing of the window it belongs to.
LRESULT Win32FormView::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case HandOffMessage:
      if (OnHandOff) OnHandOff();
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      if (OnClosed) OnClosed();
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      Window_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void Win32FormView::OnCommand(WORD id, WORD notification) {
  if (id < FirstControlId || id >= FirstControlId + ControlCount) return;
  const auto control = static_cast<ControlId>(id - FirstControlId);
  const ControlKind kind = ControlOf(control).Kind;
  if (notification == BN_CLICKED &&
      (kind == ControlKind::PushButton || kind == ControlKind::PictureButton)) {
    if (OnClick) OnClick(control);
  } else if (notification == CBN_EDITUPDATE && kind == ControlKind::VersionBox) {
    CompleteVersion(control);
  }
}

// Typed text is completed from the items: the first item that begins with it, in any case,
// is taken, with the part not typed selected, so typing on replaces it.
void Win32FormView::CompleteVersion(ControlId control) {
  HWND box = Control(control);
  const std::wstring typed = WindowText(box);
  const bool typing = typed.size() > TypedVersion_.size();
  TypedVersion_ = typed;
  if (!typing || typed.empty()) return;
  const LRESULT found = SendMessageW(box, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(typed.c_str()));
  if (found == CB_ERR) return;
  SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
  SendMessageW(box, CB_SETEDITSEL, 0, MAKELPARAM(typed.size(), -1));
}

std::string Win32FormView::Text(ControlId control) const {
  std::string text = Narrow(WindowText(Control(control)));
  return ControlOf(control).Kind == ControlKind::Log ? WithoutCarriageReturns(std::move(text))
                                                     : text;
}

void Win32FormView::SetText(ControlId control, const std::string& text) {
  SetWindowTextW(Control(control), Widen(text).c_str());
  const ControlKind kind = ControlOf(control).Kind;
  if (kind == ControlKind::Label) FitLabel(control);
  if (kind == ControlKind::VersionBox) TypedVersion_ = Widen(text);
}

void Win32FormView::SetItems(ControlId control, const std::vector<std::string>& items,
                             int selected) {
  ControlOfKind(control, ControlKind::VersionBox, "SetItems");
  HWND box = Control(control);
  SendMessageW(box, CB_RESETCONTENT, 0, 0);
  for (const std::string& item : items)
    SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
  SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  if (selected < 0) SetWindowTextW(box, L"");
  TypedVersion_ = WindowText(box);
}

bool Win32FormView::IsChecked(ControlId control) const {
  ControlOfKind(control, ControlKind::RadioButton, "IsChecked");
  return SendMessageW(Control(control), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32FormView::SetEnabled(ControlId control, bool enabled) {
  EnableWindow(Control(control), enabled ? TRUE : FALSE);
}

void Win32FormView::SetVisible(ControlId control, bool visible) {
  ShowWindow(Control(control), visible ? SW_SHOW : SW_HIDE);
}

void Win32FormView::AppendLine(ControlId control, const std::string& line) {
  ControlOfKind(control, ControlKind::Log, "AppendLine");
  HWND log = Control(control);
  const int end = GetWindowTextLengthW(log);
  const std::wstring added = (end > 0 ? L"\r\n" : L"") + Widen(line);
  SendMessageW(log, EM_SETSEL, static_cast<WPARAM>(end), end);
  SendMessageW(log, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(added.c_str()));
}

void Win32FormView::SetPosition(ControlId control, int position) {
  ControlOfKind(control, ControlKind::ProgressBar, "SetPosition");
  SendMessageW(Control(control), PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void Win32FormView::SetOuterHeight(int height) {
  // The heights are outer heights, caption and frame included, grown with the layout.
  RECT outer{};
  GetWindowRect(Window_, &outer);
  SetWindowPos(Window_, nullptr, 0, 0, outer.right - outer.left, Scaled(height),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32FormView::ShowMessage(const std::string& text, const std::string& caption,
                                MessageIcon icon) {
  MessageBoxW(Window_, Widen(text).c_str(), Widen(caption).c_str(), MB_OK | BoxIcon(icon));
}

bool Win32FormView::Ask(const std::string& text, const std::string& caption, MessageIcon icon) {
  QuestionHook = SetWindowsHookExW(WH_CBT, WordQuestionButtons, nullptr, GetCurrentThreadId());
  const int answer = MessageBoxW(Window_, Widen(text).c_str(), Widen(caption).c_str(),
                                 MB_YESNO | MB_DEFBUTTON1 | BoxIcon(icon));
  // A box that never came up leaves the hook behind.
  if (QuestionHook) {
    UnhookWindowsHookEx(QuestionHook);
    QuestionHook = nullptr;
  }
  return answer == IDYES;
}
