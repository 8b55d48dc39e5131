// How long the bounce takes on the Windows window: the animation worker through the real
// Win32 hand-off into the real window, whose outer height SetWindowPos changes at every tick,
// against the same number of bare 1 ms pauses on the same machine. Under Wine, resizing is
// slow; the figures are for reading, not for asserting.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "anim/TFormThread.h"
#include "anim/TThread.h"
#include "anim/Win32HandOff.h"
#include "app/TForm1.h"
#include "app/win32/Win32FormView.h"
#include "platform/ThreadPriority.h"

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int BounceTicks = 506;
constexpr int Rounds = 5;
constexpr auto PauseLength = std::chrono::milliseconds(1);
constexpr auto ShutDownLimit = std::chrono::seconds(3);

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

// The same pauses as the worker's, with the same timer resolution, on a thread of their own.
double BarePausesMilliseconds() {
  double elapsed = 0;
  std::thread sleeper([&] {
    const platform::FinePauses fine;
    const auto start = Clock::now();
    for (int tick = 0; tick < BounceTicks; ++tick) platform::SleepFor(PauseLength);
    elapsed = Milliseconds(Clock::now() - start).count();
  });
  sleeper.join();
  return elapsed;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int wmain() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  std::vector<double> bounce, pauses;
  for (int round = 0; round < Rounds; ++round) {
    bounce.push_back(BounceMilliseconds(instance));
    pauses.push_back(BarePausesMilliseconds());
  }
  const double bounceMedian = Median(bounce);
  const double pausesMedian = Median(pauses);
  std::printf("bounce on the Win32 window   %8.1f ms (median of %d)\n", bounceMedian, Rounds);
  std::printf("506 bare 1 ms pauses          %8.1f ms (median of %d)\n", pausesMedian, Rounds);
  std::printf("ratio                         %8.2f\n", bounceMedian / pausesMedian);
  return 0;
}
