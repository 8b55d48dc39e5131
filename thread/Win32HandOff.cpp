#include "thread/Win32HandOff.h"

#include <windows.h>

#include <memory>
#include <stdexcept>

#include "platform/LauncherError.h"
#include "thread/HandOff.h"
#include "thread/ThreadTexts.h"

void InstallUiHandOff(void* window, unsigned message) {
  if (const auto previous = InstalledHandOff()) previous->Close();
  const auto target = static_cast<HWND>(window);
  // The wake-up runs under the hand-off's lock; PostMessageW never waits for the UI thread, so
  // it cannot deadlock with a step that is running.
  InstallHandOff(std::make_shared<HandOff>([target, message] {
    if (!PostMessageW(target, message, 0, 0)) throw platform::LauncherError(QueueFullText);
  }));
}

bool RunPendingSteps() {
  const auto handOff = InstalledHandOff();
  return handOff && !handOff->IsClosed() && handOff->RunPending();
}

void CloseHandOff() {
  if (const auto handOff = InstalledHandOff()) handOff->Close();
}
