#include "anim/CollapseThread.h"

#include <stdexcept>

#include "anim/Collapse.h"
#include "platform/LauncherError.h"
#include "platform/Pauses.h"
#include "thread/HandOff.h"

CollapseThread::CollapseThread(AnimatedWindow& window) : Window_(window) {}

void CollapseThread::Execute() {
  try {
    Collapse();
  } catch (const HandOffClosed&) {
    // The window is gone: there is nobody left to tell.
  } catch (const std::exception& error) {
    // The window still learns that the collapse is over: its download button waits for that.
    const platform::LauncherError reason(platform::FailureText(error));
    SynchronizeLast([this, &reason] {
      Window_.ReportError(reason);
      Window_.CollapseEnded();
    });
  }
}

void CollapseThread::Collapse() {
  const platform::FinePauses fine;
  CollapseSequence collapse;
  while (collapse.Next()) {
    CollapseHeight = collapse.Height();
    Synchronize([this] { CollapseStep(Window_, CollapseHeight); });
    Pause();
  }
}
