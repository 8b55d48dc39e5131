// The Windows program when its window cannot be made: the player reads why in a box, and the
// program ends with its own status rather than in std::terminate. A hook that the system asks
// before it makes each window of this thread (WH_CBT) refuses the main window, or one control.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/core/AppTexts.h"
#include "app/core/ErrorText.h"
#include "app/win32/Program.h"
#include "platform/Process.h"
#include "tests/win32/Win32TestSupport.h"

namespace {

using testsupport::win32::Utf8;
using testsupport::win32::WindowClass;
using testsupport::win32::WindowText;

constexpr const wchar_t* MainWindowClass = L"KestorinVantrelWindow";
constexpr const wchar_t* BoxClass = L"#32770";
constexpr int BoxTextId = 0xFFFF;  // the text of a message box

struct Box {
  std::string Text, Caption;
};

// What the hook refuses, and the boxes it saw (each closed at once, as a player would).
struct Refusals {
  std::wstring Class;  // a window of this class
  std::wstring Text;   // or a child window with this text
  std::vector<Box> Boxes;
  std::set<HWND> Seen;
};
thread_local Refusals* Current = nullptr;

// Whether window is this thread's. Wine hands a thread's hook the activations of other
// programs' windows too (other tests' on the same desktop), and those are left alone.
bool Own(HWND window) { return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId(); }

LRESULT CALLBACK Refuse(int code, WPARAM wParam, LPARAM lParam) {
  if ((code == HCBT_CREATEWND || code == HCBT_ACTIVATE) && !Own(reinterpret_cast<HWND>(wParam)))
    return CallNextHookEx(nullptr, code, wParam, lParam);
  if (code == HCBT_CREATEWND) {
    const CREATESTRUCTW* made = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
    const bool byClass = !IS_INTRESOURCE(made->lpszClass) && made->lpszClass == Current->Class;
    const bool byText = made->lpszName && !Current->Text.empty() && made->lpszName == Current->Text;
    if (byClass || byText) return 1;  // the system refuses to make it
  } else if (code == HCBT_ACTIVATE) {
    const HWND window = reinterpret_cast<HWND>(wParam);
    if (WindowClass(window) == BoxClass && !Current->Seen.contains(window)) {
      // Once a box: it may be activated again before it has gone.
      Current->Seen.insert(window);
      Current->Boxes.push_back(
          {Utf8(WindowText(GetDlgItem(window, BoxTextId))), Utf8(WindowText(window))});
      PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    } else if (WindowClass(window) == MainWindowClass) {
      // Made after all: closed, so that the test fails rather than waits.
      PostMessageW(window, WM_CLOSE, 0, 0);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The windows of the launcher's class that this thread still has (other tests' programs may
// have theirs on the same desktop).
int OwnMainWindows() {
  int count = 0;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM found) -> BOOL {
        if (WindowClass(window) == MainWindowClass) ++*reinterpret_cast<int*>(found);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count;
}

TEST(WindowNotMade, ThePlayerReadsWhyInABoxAndTheProgramEnds) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  struct Row {
    const wchar_t* Class;
    const wchar_t* Text;
    std::string Reason;
  };
  const std::vector<Row> rows = {
      {MainWindowClass, L"", WindowNotMadeText},
      // "Скачать": the download button, made after the labels and the other buttons.
      {L"", L"\u0421\u043a\u0430\u0447\u0430\u0442\u044c", ControlNotMadeText("Button1")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Reason);
    Refusals refusals{row.Class, row.Text, {}, {}};
    Current = &refusals;
    const HHOOK hook = SetWindowsHookExW(WH_CBT, Refuse, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    const int status = RunProgram(GetModuleHandleW(nullptr), SW_SHOWNORMAL);
    UnhookWindowsHookEx(hook);
    Current = nullptr;

    EXPECT_EQ(status, WindowNotMadeStatus);
    ASSERT_EQ(refusals.Boxes.size(), 1u);
    EXPECT_EQ(refusals.Boxes[0].Text, ErrorReportText(row.Reason));
    EXPECT_EQ(refusals.Boxes[0].Caption, ProgramTitle(platform::ExecutablePath()));
    // Nothing of a half-made window stays behind.
    EXPECT_EQ(OwnMainWindows(), 0);
  }
}

}  // namespace
