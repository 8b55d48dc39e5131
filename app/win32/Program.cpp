#include "app/win32/Program.h"

#include <exception>
#include <optional>

#include "app/FormRun.h"
#include "app/TForm1.h"
#include "app/core/ErrorText.h"
#include "app/win32/Win32FormView.h"
#include "platform/LauncherError.h"
#include "platform/Process.h"
#include "platform/win32/WideText.h"
#include "thread/Win32HandOff.h"

namespace {

int RunMessageLoop(Win32FormView& view) {
  MSG message{};
  for (;;) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
      if (view.Handle() && view.TakeNavigation(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // Idle: steps whose wake-up was lost or merged run here; with none, sleep until the next
    // message.
    if (!RunPendingSteps()) WaitMessage();
  }
}

// The default error report, as the form would show it, with no window to own the box.
int ReportWindowNotMade(const std::exception& error) {
  const std::wstring text = platform::win32::Widen(ErrorReportText(platform::FailureText(error)));
  const std::wstring caption = platform::win32::Widen(ProgramTitle(platform::ExecutablePath()));
  MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
  return WindowNotMadeStatus;
}

}  // namespace

int RunProgram(HINSTANCE instance, int showCommand) {
  std::optional<Win32FormView> view;
  try {
    view.emplace(instance);
  } catch (const std::exception& error) {
    return ReportWindowNotMade(error);
  }
  TForm1 form(*view);
  view->OnHandOff = [] { RunPendingSteps(); };
  InstallUiHandOff(view->Handle(), Win32FormView::HandOffMessage);
  const FormRunEnd end = RunForm(*view, form, [&view, showCommand] {
    view->Show(showCommand);
    return RunMessageLoop(*view);
  });
  if (!end.WorkersEnded) ExitProcess(static_cast<UINT>(end.Status));
  return end.Status;
}
