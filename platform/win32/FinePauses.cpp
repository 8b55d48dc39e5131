#include <windows.h>

#include <timeapi.h>

#include "platform/ThreadPriority.h"

namespace platform {

namespace {
constexpr UINT FinestPeriodMs = 1;
}  // namespace

// Every timeBeginPeriod is matched by one timeEndPeriod; the system keeps the finest period
// any program still asks for.
FinePauses::FinePauses() { timeBeginPeriod(FinestPeriodMs); }

FinePauses::~FinePauses() { timeEndPeriod(FinestPeriodMs); }

}  // namespace platform
