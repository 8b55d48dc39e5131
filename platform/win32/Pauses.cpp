#include "platform/Pauses.h"

#include <windows.h>

#include <timeapi.h>

namespace platform {

namespace {
constexpr UINT FinestPeriodMs = 1;
}  // namespace

// Every timeBeginPeriod is matched by one timeEndPeriod; the system keeps the finest period
// any program still asks for.
FinePauses::FinePauses() { timeBeginPeriod(FinestPeriodMs); }

FinePauses::~FinePauses() { timeEndPeriod(FinestPeriodMs); }

void SleepFor(std::chrono::nanoseconds duration) {
  if (duration <= std::chrono::nanoseconds::zero()) return;
  // Rounded up, so that the sleep is never shorter than asked.
  const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(duration);
  Sleep(static_cast<DWORD>(milliseconds.count()));
}

}  // namespace platform
