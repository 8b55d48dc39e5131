// Start-up time of the Windows program against a bare Win32 window, under the same system:
// from the process being started to its window being shown, alternately, many times. Each
// program is closed through its window before the next start. Under Wine the figures are
// Wine's; they are for reading, not for asserting.
//   startup_bench.exe <Kestorin.exe> <bare_window.exe> [rounds]

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

struct Search {
  DWORD Process;
  HWND Found;
};

HWND ShownWindowOf(DWORD process) {
  Search search{process, nullptr};
  EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(parameter);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == s.Process && IsWindowVisible(window) &&
            GetWindow(window, GW_OWNER) == nullptr) {
          s.Found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// Milliseconds from the start of program to its window showing; negative when it never did.
double StartMilliseconds(const std::wstring& program, const std::wstring& folder) {
  std::wstring commandLine = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const auto start = Clock::now();
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &startup, &process))
    return -1;
  HWND window = nullptr;
  const auto deadline = start + std::chrono::seconds(30);
  while (!(window = ShownWindowOf(process.dwProcessId)) && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  const auto shown = Clock::now();
  if (window) PostMessageW(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0)
    TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return window ? Milliseconds(shown - start).count() : -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: startup_bench.exe <Kestorin.exe> <bare_window.exe> [rounds]\n");
    return 2;
  }
  const int rounds = argc > 3 ? std::max(1, _wtoi(argv[3])) : 20;
  wchar_t temporary[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temporary);
  std::vector<double> launcher, bare;
  for (int round = 0; round < rounds; ++round) {
    // Alternately, so that whatever else the machine does weighs on both alike.
    if (round % 2 == 0) {
      launcher.push_back(StartMilliseconds(argv[1], temporary));
      bare.push_back(StartMilliseconds(argv[2], temporary));
    } else {
      bare.push_back(StartMilliseconds(argv[2], temporary));
      launcher.push_back(StartMilliseconds(argv[1], temporary));
    }
  }
  const double launcherMedian = Median(launcher);
  const double bareMedian = Median(bare);
  std::printf("Kestorin.exe, start to window shown   %8.1f ms (median of %d)\n", launcherMedian,
              rounds);
  std::printf("bare Win32 window, start to shown     %8.1f ms (median of %d)\n", bareMedian,
              rounds);
  std::printf("ratio                                 %8.2f\n", launcherMedian / bareMedian);
  return 0;
}
