// How long the bounce takes on the Windows window: the animation worker through the real
// Win32 hand-off into the real window, whose outer height SetWindowPos changes at every tick,
// against two yardsticks on the same machine: the same number of bare 1 ms pauses, and a bare
// window given the same heights with SetWindowPos between the same pauses, on one thread and
// with no hand-off. Under Wine, resizing is slow; the second yardstick shows what of the time
// is the system's. The figures are for reading, not for asserting.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "anim/Bounce.h"
#include "anim/TFormThread.h"
#include "app/TForm1.h"
#include "app/win32/Win32FormView.h"
#include "bench/BounceBench.h"
#include "bench/win32/BareWindow.h"
#include "platform/Pauses.h"
#include "thread/TThread.h"
#include "thread/Win32HandOff.h"

namespace {

using namespace bouncebench;

double BounceMilliseconds(HINSTANCE instance) {
  Win32FormView view(instance);
  TForm1 form(view);
  view.OnHandOff = [] { RunPendingSteps(); };
  InstallUiHandOff(view.Handle(), Win32FormView::HandOffMessage);
  view.Show(SW_SHOWNOACTIVATE);
  HWND log = view.Control(ControlId::Memo1);

  const auto start = Clock::now();
  TThread::Create<TFormThread>(true, TThreadPriority::Higher, form);
  // The bounce's last step shows the log.
  MSG message{};
  while (!IsWindowVisible(log)) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (!RunPendingSteps()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  }
  const auto end = Clock::now();
  ShutDownHandOff(ShutDownLimit);
  return Milliseconds(end - start).count();
}

LRESULT CALLBACK BareProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

// A plain window of the launcher's frame, given the bounce's heights straight from its own
// thread, a pause after each, its messages handled as they come.
double BareResizesMilliseconds(HINSTANCE instance) {
  HWND window = CreateBareWindow(instance, L"BareBounceWindow", BareProcedure);
  RECT outer{};
  GetWindowRect(window, &outer);
  const int width = outer.right - outer.left;
  ShowWindow(window, SW_SHOWNOACTIVATE);
  UpdateWindow(window);
  const platform::FinePauses fine;
  MSG message{};
  const auto start = Clock::now();
  BounceSequence bounce;
  while (bounce.Next()) {
    SetWindowPos(window, nullptr, 0, 0, width, WholePixels(bounce.Height()),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    platform::SleepFor(PauseLength);
  }
  const double elapsed = Milliseconds(Clock::now() - start).count();
  DestroyWindow(window);
  UnregisterClassW(L"BareBounceWindow", instance);
  return elapsed;
}

}  // namespace

int wmain() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  std::vector<double> bounce, pauses, resizes;
  for (int round = 0; round < Rounds; ++round) {
    bounce.push_back(BounceMilliseconds(instance));
    pauses.push_back(BarePausesMilliseconds());
    resizes.push_back(BareResizesMilliseconds(instance));
  }
  const double bounceMedian = Median(bounce);
  const double pausesMedian = Median(pauses);
  const double resizesMedian = Median(resizes);
  std::printf("bounce on the Win32 window    %8.1f ms (median of %d)\n", bounceMedian, Rounds);
  std::printf("%d bare 1 ms pauses          %8.1f ms (median of %d)\n", BounceTicks(), pausesMedian,
              Rounds);
  std::printf("bare window, same heights     %8.1f ms (median of %d)\n", resizesMedian, Rounds);
  std::printf("ratio to the bare pauses      %8.2f\n", bounceMedian / pausesMedian);
  std::printf("ratio to the bare window      %8.2f\n", bounceMedian / resizesMedian);
  return 0;
}
