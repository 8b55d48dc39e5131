#include "anim/TFormThread.h"

#include <stdexcept>
#include <string>

#include "anim/Bounce.h"
#include "platform/LauncherError.h"
#include "platform/Pauses.h"
#include "thread/HandOff.h"

TFormThread::TFormThread(AnimatedWindow& window) : Window_(window) {}

void TFormThread::Execute() {
  try {
    Bounce();
  } catch (const HandOffClosed&) {
    // The window is gone: there is nobody left to tell.
  } catch (const std::exception& error) {
    // The window still learns that the bounce is over: its download button waits for that.
    const platform::LauncherError reason(platform::FailureText(error));
    SynchronizeLast([this, &reason] {
      Window_.ReportError(reason);
      ShowLog();
    });
  }
}

void TFormThread::Bounce() {
  const platform::FinePauses fine;
  BounceSequence bounce;
  while (bounce.Next()) {
    BounceHeight = bounce.Height();
    Synchronize([this] { ApplyHeight(); });
    Pause();
  }
  Synchronize([this] { ShowLog(); });
  Pause();
}

void TFormThread::ApplyHeight() { Window_.SetOuterHeight(WholePixels(BounceHeight)); }

void TFormThread::ShowLog() { Window_.BounceEnded(); }
