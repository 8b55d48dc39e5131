#include "anim/CollapseThread.h"

#include "anim/Collapse.h"
#include "platform/Pauses.h"

CollapseThread::CollapseThread(AnimatedWindow& window) : Window_(window) {}

void CollapseThread::Execute() {
  const platform::FinePauses fine;
  RunCollapse(CollapseHeight, [this] {
    Synchronize([this] { CollapseStep(Window_, CollapseHeight); });
    Pause();
  });
}
