// The Windows program: the launcher window in plain Win32, the form over it, and the message
// loop, which also runs the workers' steps when it goes idle.
#include <windows.h>

#include <commctrl.h>

#include <chrono>

#include "anim/Win32HandOff.h"
#include "app/TForm1.h"
#include "app/win32/Win32FormView.h"

namespace {

// Workers still inside a hand-off get this long to notice that the window is gone.
constexpr std::chrono::seconds WorkerShutDownLimit{3};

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

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);

  int status = 0;
  {
    Win32FormView view(instance);
    TForm1 form(view);
    Form1 = &form;
    view.OnClick = [&form](ControlId control) { form.Click(control); };
    view.OnHandOff = [] { RunPendingSteps(); };
    // Once the window is going, no worker may touch it: their hand-offs end them instead.
    view.OnClosed = [] { ShutDownHandOff(std::chrono::milliseconds::zero()); };
    InstallUiHandOff(view.Handle(), Win32FormView::HandOffMessage);

    // Errors of window creation are reported before the window shows; it shows all the same.
    form.RunHandler([&form] { form.FormCreate(); });
    view.Show(showCommand);
    status = RunMessageLoop(view);

    if (!ShutDownHandOff(WorkerShutDownLimit)) {
      // A worker is still running and may hold on to the window: end without tearing it down.
      ExitProcess(static_cast<UINT>(status));
    }
    Form1 = nullptr;
  }
  return status;
}
