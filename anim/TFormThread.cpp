#include "anim/TFormThread.h"

#include "anim/Bounce.h"
#include "platform/Pauses.h"

TFormThread::TFormThread(AnimatedWindow& window) : Window_(window) {}

void TFormThread::Execute() {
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
